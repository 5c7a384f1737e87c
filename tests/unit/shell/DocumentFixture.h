// A program folder with a description container for two device types, a recording user interface and
// the application's state reset around each test.
//
// Type 1 (ЗЕФ100) is the small tree of the golden bytes: Прибор with 0x0001 and the child Канал with
// 0x0002. Type 0 (ЗЕФ10) adds the network branch, for the command line's network options, and a "POUt"
// parameter, which the device link's table points at.
#pragma once

#include "document/CKRN6Doc.h"
#include "document/DeviceModelFactory.h"

#include "descriptions/ContainerFiles.h"
#include "descriptions/TempFolder.h"
#include "fakes/RecordingUserInterface.h"

#include "model/AppContext.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ViewRecordingUi : public RecordingUserInterface {
public:
    void ClearParameterView() override { ++viewClears; }
    int OpenDialog(int id) override {
        dialogs.push_back(id);
        return kDialogNotShown;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Box& b : boxes) texts.push_back(b.text);
        return texts;
    }
    int viewClears = 0;
    std::vector<int> dialogs;
};

class DocumentFixture : public ::testing::Test {
protected:
    static constexpr const char* kSmallTree =
        "parameter 0x0001 1 int Версия\n"
        "parameter 0x0002 1 int Режим\n"
        "branch Канал 1 3 4 0x0002\n"
        "root Прибор 1 1 2 0x0001 Канал\n";
    static constexpr const char* kTreeWithNetwork =
        "parameter 0x0001 1 int Версия\n"
        "parameter 0x0002 1 int Режим\n"
        "parameter Addr 1 int Адрес\n"
        "parameter 0x0005 1 int Скорость\n"
        "parameter POUt 1 int Выход\n"
        "branch Канал 1 3 4 0x0002\n"
        "branch Сетевые_параметры 1 5 6 Addr 0x0005\n"
        "root Прибор 1 1 2 0x0001 Канал Сетевые_параметры POUt\n";

    void SetUp() override {
        Reset();
        AppContext& app = AppContext::Instance();
        app.SetUi(&ui);
        app.m_programFolder = folder.Path().string() + "/";
        auto packed = [](const char* text) { return ContainerFiles::Deflate(Text::Utf8ToCp1251(text).value()); };
        ASSERT_TRUE(ContainerFiles::WriteRaw(folder / "ZEF10x.dat",
                                             {{"zef10.tree", packed(kTreeWithNetwork)}, {"zef100.tree", packed(kSmallTree)}}));
    }
    void TearDown() override {
        AppContext::Instance().SetUi(nullptr);
        Reset();
    }
    static void Reset() {
        AppContext& app = AppContext::Instance();
        app.m_programFolder.clear();
        app.m_deviceType = -1;
        app.m_options.Clear();
        app.m_exitStatus = 0;
        app.m_commandFile.clear();
    }

    // A document with the description of `deviceType` loaded and the root's value set to `rootValue`.
    std::unique_ptr<CKRN6Doc> NewDocument(int deviceType, const std::string& rootValue = "Нет данных",
                                          DeviceModelFactory* factory = nullptr) {
        AppContext::Instance().m_deviceType = deviceType;
        auto doc = std::make_unique<CKRN6Doc>();
        doc->SetDeviceModelFactory(factory);
        EXPECT_TRUE(doc->OnNewDocument());
        if (doc->m_root) doc->m_root->m_parameters.at(0)->m_value = rootValue;
        return doc;
    }

    // The bytes of a saved document of `deviceType` with root value "12" and child value "7".
    std::string SavedBytes(int deviceType) {
        auto doc = NewDocument(deviceType, "12");
        doc->m_root->m_children.at(0)->m_parameters.at(0)->m_value = "7";
        const std::string path = folder / "saved.zef";
        EXPECT_TRUE(doc->OnSaveDocument(path));
        ui.boxes.clear();
        return ContainerFiles::ReadFile(path);
    }

    static std::string RootValue(const CKRN6Doc& doc) {
        return doc.m_root ? doc.m_root->m_parameters.at(0)->m_value : "(no tree)";
    }
    static std::string ChildValue(const CKRN6Doc& doc) {
        return doc.m_root ? doc.m_root->m_children.at(0)->m_parameters.at(0)->m_value : "(no tree)";
    }

    TempFolder folder;
    ViewRecordingUi ui;
};
