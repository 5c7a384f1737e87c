// What the tests of the strain-gauge and the mutual-inductance wizards share besides the wizards' test
// support: a module description as the wizard's document, a recording link, the access code in the
// settings, and the choice of a list item by keys.
#pragma once

#include "DescribedDocument.h"
#include "InitCountingDocument.h"
#include "ModuleFixture.h"
#include "RecordingLink.h"
#include "WizardTestSupport.h"
#include "calibration/inductance/CPointsTableCtrl.h"
#include "calibration/wizard/CWizardPage.h"
#include "calibration/wizard/CmySheet.h"
#include "controls/grid/CmyEdit.h"
#include "devices/BaseDevice.h"
#include "document/DeviceModelFactory.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace WizardPages {

// A module description of the unit tests' fixtures loaded as the wizard's document, with the module model
// that `make` builds, the access code `code` under `setting`, and the link and user interface the wizard
// talks to.
class Module : public DeviceModelFactory {
public:
    using Make = std::function<std::unique_ptr<DeviceModelHooks>(DocumentAccess*)>;

    Module(const char* fixture, Make make, const char* setting, const char* code)
        : m_make(std::move(make)), m_described(ReadModuleFixture(fixture), 0, this), document(*m_described.doc) {
        settings.Write(SettingsStore::Scope::User, setting, code);
        AppContext::Instance().SetSettings(&settings);
    }
    ~Module() override { AppContext::Instance().SetSettings(nullptr); }

    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& doc) override { return m_make(&doc); }

    bool Loaded() const { return m_described.loaded; }
    BaseDevice::CBaseDevice* Model() const { return BaseDevice::CBaseDevice::Of(m_described.doc->DeviceModel()); }
    Wizard::Environment Environment() { return {link, &document, nullptr}; }

private:
    Make m_make;
    DescribedDocument m_described;

public:
    ScopedUserInterface scopedUi;
    RecordingUserInterface& ui = scopedUi.ui;
    MemorySettingsStore settings;
    InitCountingDocument document;
    RecordingLink link;
};

inline std::vector<std::string> BoxTexts(const RecordingUserInterface& ui) {
    std::vector<std::string> texts;
    for (const auto& b : ui.boxes) texts.push_back(b.text);
    return texts;
}

using WizardTest::Click;

// Types `text` into a cell of the point table as a person does: a double click opens the editor, Enter
// commits.
inline void TypeCell(myClass::CPointsTableCtrl& table, int row, int column, const char* text) {
    const QPoint at = table.visualRect(table.model()->index(row, column)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, at);
    myClass::CmyEdit* edit = table.GetEditBox();
    QVERIFY2(edit, text);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!table.GetEditBox());
}

// Chooses an item of a list with the arrow keys, as from the keyboard.
inline void Choose(QComboBox* list, int index) {
    QVERIFY(list->isVisibleTo(list->window()));
    list->setFocus();
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentIndex(), index);
}

inline std::string Title(const CmySheet& sheet) { return sheet.GetActivePage()->Title(); }

}  // namespace WizardPages
