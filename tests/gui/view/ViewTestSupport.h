// A document built from a description text, a device link that answers from a script, a device model of
// the test's own, and the parameter view around them, for the tests of the view.
#pragma once

#include "../QTestStrings.h"
#include "descriptions/TempFolder.h"
#include "devices/BaseDevice.h"
#include "document/CKRN6Doc.h"
#include "document/DeviceModelFactory.h"
#include "fakes/FakeDeviceLink.h"
#include "fakes/RecordingUserInterface.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/CompressedStorage.h"
#include "model/DeviceModelHooks.h"
#include "model/Text.h"
#include "view/CKRN6TreeListCtrl.h"
#include "view/CKRN6TreeListView.h"
#include "view/ViewLink.h"

#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records the exchange dialogs the document's branch operations ask for, with their job target, and
// shows none of them.
class ViewUserInterface : public RecordingUserInterface {
public:
    bool RunExchangeDialog(int operation, const std::string&, const ExchangeDialogCalls&) override {
        exchangeDialogs.emplace_back(operation, g_pendingBranch.exchange(nullptr));
        return false;
    }
    std::vector<std::pair<int, DescBranch*>> exchangeDialogs;
};

class ScopedViewUi {
public:
    ScopedViewUi() { AppContext::Instance().SetUi(&ui); }
    ~ScopedViewUi() { AppContext::Instance().SetUi(nullptr); }
    ViewUserInterface ui;
};

// A successful exchange clears the change flags, as the device's does.
class ViewDeviceLink : public FakeDeviceLink {
public:
    int ReadParameterFromDevice(Parameter& parameter, bool stopAfterTimeouts) override {
        const int result = FakeDeviceLink::ReadParameterFromDevice(parameter, stopAfterTimeouts);
        if (result == 0) parameter.ClearChangeFlags();
        return result;
    }
    int WriteParameterToDevice(Parameter& parameter, int mode) override {
        const int result = FakeDeviceLink::WriteParameterToDevice(parameter, mode);
        if (result == 0) parameter.ClearChangeFlags();
        return result;
    }
};

class FakeViewLink : public ViewLink {
public:
    DeviceLink& Exchange() override { return device; }
    // As the device's: only a changed value, and only while the menu's immediate-write mark is set.
    int WriteParameterIfImmediate(Parameter& parameter) override {
        UserInterface& ui = AppContext::Instance().Ui();
        if (!parameter.m_changed || !ui.HasMainWindow() || !ui.IsMenuItemChecked(CKRN6TreeListCtrl::kMenuImmediateWrite))
            return CKRN6TreeListCtrl::kNotWritten;
        parameter.m_errorText.clear();
        return device.WriteParameterToDevice(parameter, 1);
    }
    int RunSingleParameterOperation(int operation, Parameter& parameter) override {
        dialogs.emplace_back(operation, parameter.m_name);
        return dialogResult;
    }
    void SetDocument(CKRN6Doc& doc) override { document = &doc; }
    bool HasTransmitThread() const override { return transmitRunning; }
    bool StartTransmitThread() override {
        ++transmitStarts;
        transmitRunning = transmitCanStart;
        return transmitCanStart;
    }
    int StartScanThread(CKRN6Doc&) override {
        ++scanStarts;
        return 0;
    }
    void ReopenPortWithNewSettings() override { ++portReopens; }

    ViewDeviceLink device;
    std::vector<std::pair<int, std::string>> dialogs;
    int dialogResult = 0;
    CKRN6Doc* document = nullptr;
    bool transmitRunning = false;
    bool transmitCanStart = true;
    int transmitStarts = 0;
    int scanStarts = 0;
    int portReopens = 0;
};

class FakeDeviceModel : public BaseDevice::CBaseDevice {
public:
    using CBaseDevice::CBaseDevice;
    std::optional<std::string> GetStatusBitName(int bit) const override {
        if (bit < static_cast<int>(statusBits.size())) return statusBits[bit];
        return std::nullopt;
    }
    std::string GetStatusBitText(int bit, int status) const override {
        return Text::Format("бит %d: %s", bit, ((status >> bit) & 1) ? "да" : "нет");
    }
    bool HasScannersTree() const override { return hasScanners; }
    void AddModelMenuItems() override { ++menuItemsAdded; }

    bool hasScanners = true;
    int menuItemsAdded = 0;
    std::vector<std::string> statusBits{"Готов", "Ошибка датчика"};
};

class FakeDeviceModelFactory : public DeviceModelFactory {
public:
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& document) override {
        auto model = std::make_unique<FakeDeviceModel>(&document);
        model->hasScanners = hasScanners;
        last = model.get();
        return model;
    }
    bool hasScanners = true;
    FakeDeviceModel* last = nullptr;
};

// A document loaded from a description (UTF-8, written with "_" for blanks as the language wants), as the
// ZEF100's stream of a container in a folder of its own.
class DescribedDocument {
public:
    explicit DescribedDocument(const std::string& description, bool hasScanners = true) {
        AppContext& app = AppContext::Instance();
        app.m_programFolder = folder.Path().string() + "/";
        app.m_deviceType = 1;
        {
            CompressedStorage container(folder / CKRN6Doc::kContainerName, true);
            loaded = container.StoreBytes(Text::Utf8ToCp1251Lossy(description), "zef100.tree");
        }
        factory.hasScanners = hasScanners;
        document.SetDeviceModelFactory(&factory);
        document.SetTitle("Безымянный");
        loaded = loaded && document.LoadDescription();
    }
    ~DescribedDocument() {
        AppContext& app = AppContext::Instance();
        app.m_scanResultQueue.DeleteAll();
        app.m_programFolder.clear();
        app.m_deviceType = -1;
    }

    // The first parameter of that name in the main tree or the polled-values tree.
    Parameter* Find(const std::string& name, bool polled = false) const {
        std::function<Parameter*(const DescBranch*)> find = [&](const DescBranch* branch) -> Parameter* {
            if (!branch) return nullptr;
            if (Parameter* own = branch->FindParameter(name)) return own;
            for (const auto& child : branch->m_children)
                if (Parameter* p = find(child.get())) return p;
            return nullptr;
        };
        return find(polled ? document.m_scanners : document.m_root);
    }

    TempFolder folder;
    FakeDeviceModelFactory factory;
    CKRN6Doc document;
    bool loaded = false;
};

// The view shown for a described document with a scripted link.
struct ViewFixture {
    explicit ViewFixture(const std::string& description, bool hasScanners = true, QSize size = QSize(1000, 500))
        : doc(description, hasScanners), view(nullptr, &doc.document) {
        view.SetLink(&link);
        view.resize(size);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
        view.OnInitialUpdate();
    }

    CKRN6TreeListCtrl& tree() { return view.Tree(); }
    TreeList::Item Row(const Parameter* parameter) { return tree().FindItemByObject(parameter); }
    TreeList::Item Row(const std::string& name, bool polled = false) { return Row(doc.Find(name, polled)); }
    std::string Text(TreeList::Item row, int column) { return tree().GetItemText(row, column); }

    ScopedViewUi ui;
    DescribedDocument doc;
    FakeViewLink link;
    CKRN6TreeListView view;
    bool exposed = false;
};

