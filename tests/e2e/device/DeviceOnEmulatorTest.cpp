// The device link against zef-emulator: each device type identified and connected, its shipped description
// loaded, the whole tree and one branch read, written, written when changed and compared, the polled
// values on their timers, and every fault of the emulator ending the exchange with its text, never hanging.
#include "EmulatorSession.h"
#include "resources/StringIds.h"
#include "ExchangeUserInterface.h"
#include "SettleExchange.h"
#include "devices/BaseDevice.h"
#include "link/DeviceOperations.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

struct TypeCase {
    const char* emulatorType;
    int deviceType;
    const char* rootName;
};

const TypeCase kTypes[] = {
    {"zef10", 0, "Преобразователь ЗЕФ10"},
    {"zef100", 1, "Преобразователь ЗЕФ100"},
    {"zef10old", 2, "Преобразователь ЗЕФ10 (прежний выпуск)"},
    {"zef100old", 3, "Преобразователь ЗЕФ100 (прежний выпуск)"},
};

std::vector<Parameter*> Parameters(DescBranch& branch) {
    std::vector<Parameter*> all;
    for (auto& p : branch.m_parameters) all.push_back(p.get());
    for (auto& child : branch.m_children) {
        auto more = Parameters(*child);
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

void Settle() { SettleExchange(g_device); }

// Since the late fault began, as many answers have gone out late as requests came.
bool EveryLateAnswerOut(const std::vector<std::string>& log) {
    int requests = 0;
    int answered = 0;
    for (const std::string& line : log) {
        if (line.find(" -- fault late") != std::string::npos) requests = answered = 0;
        else if (line.find(" rx ") != std::string::npos) ++requests;
        else if (line.find("; fault late") != std::string::npos) ++answered;
    }
    return requests > 0 && answered == requests;
}

class DeviceOnEmulator : public testing::Test {
protected:
    void TearDown() override { AppContext::Instance().m_options.Clear(); }
    ScopedExchangeUi scoped;
    ExchangeUserInterface& ui = scoped.ui;
};

TEST_F(DeviceOnEmulator, EachTypeConnectsLoadsAndExchangesItsTree) {
    for (const TypeCase& type : kTypes) {
        SCOPED_TRACE(type.emulatorType);
        ui.boxes.clear();
        EmulatorSession session({"--type", type.emulatorType});
        ASSERT_TRUE(session.Start()) << session.error;
        EXPECT_EQ(AppContext::Instance().m_deviceType, type.deviceType);
        EXPECT_EQ(session.Root().m_name, type.rootName);
        Device& device = session.Dev();

        // Read all: every parameter of the tree gets its value.
        ASSERT_TRUE(device.ReadBranch(&session.Root()));
        Settle();
        ASSERT_FALSE(ui.closedByGiveUp);
        const auto all = Parameters(session.Root());
        for (Parameter* p : all) {
            EXPECT_EQ(p->m_errorText, "") << p->m_name;
            EXPECT_NE(p->m_value, Resources::String(kStringNoData)) << p->m_name;
        }
        EXPECT_EQ(session.Find("0x0102")->m_value, "2480");
        EXPECT_EQ(session.Find("0x0103")->m_value, "4550");
        EXPECT_EQ(ui.counter, std::to_string(all.size()) + " из " + std::to_string(all.size()));

        // Compare right after the read: nothing differs.
        ASSERT_TRUE(device.CompareBranch(&session.Root()));
        Settle();
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes.back().text, "Отличий не обнаружено");

        // Write all: the device takes every editable value back.
        ASSERT_TRUE(device.WriteBranch(&session.Root()));
        Settle();
        for (Parameter* p : all) EXPECT_EQ(p->m_errorText, "") << p->m_name;
        EXPECT_EQ(AppContext::Instance().m_exitStatus, 0u);

        // Write changed: the new range low goes to the device; the model recomputes the output scale and
        // offers to read the device again (answered No here).
        Parameter* low = session.Find("0x0016");
        ASSERT_NE(low, nullptr);
        ASSERT_EQ(low->SetValueFromText("-10", false), 1);
        ui.boxes.clear();
        ui.answers = {Mb::IdNo};
        ASSERT_TRUE(device.WriteChangedBranch(&session.Root()));
        Settle();
        EXPECT_FALSE(low->IsChanged());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, Resources::String(302));
        Parameter check("0x0016");
        check.m_type = "float";
        check.m_registerCount = 2;
        ASSERT_EQ(ReadParameterFromDevice(&check, false), 0) << check.m_errorText;
        EXPECT_EQ(check.m_value, "-10.000");

        // Compare now finds the device's value different from one changed in the configuration.
        ASSERT_EQ(low->SetValueFromText("-20", false), 1);
        ui.boxes.clear();
        ASSERT_TRUE(device.CompareBranch(session.Branch("Диапазон измерения")));
        Settle();
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_TRUE(ui.boxes[0].text.starts_with("Отличия: 1:\n")) << ui.boxes[0].text;
        EXPECT_EQ(low->m_errorText, "Знач-е в приборе: '-10.000',РедактируемыйПользователь");
    }
}

TEST_F(DeviceOnEmulator, OneBranchAtATime) {
    EmulatorSession session({"--type", "zef100"});
    ASSERT_TRUE(session.Start()) << session.error;
    Device& device = session.Dev();
    DescBranch* measured = session.Branch("Измерения");
    DescBranch* network = session.Branch("Сетевые параметры");
    ASSERT_NE(measured, nullptr);
    ASSERT_NE(network, nullptr);

    ASSERT_TRUE(device.ReadBranch(measured));
    Settle();
    for (Parameter* p : Parameters(*measured)) EXPECT_EQ(p->m_errorText, "") << p->m_name;
    EXPECT_EQ(session.Find("0x0102")->m_value, "2480");
    EXPECT_EQ(session.Find("0x0015")->m_value, Resources::String(kStringNoData));
    EXPECT_EQ(ui.total, static_cast<int>(Parameters(*measured).size()));

    // Writing a branch whose values were never read sends none of them.
    ASSERT_TRUE(device.WriteBranch(network));
    Settle();
    for (Parameter* p : Parameters(*network))
        EXPECT_EQ(p->m_errorText, "Значение не записано, так как параметр не инициализирован") << p->m_name;

    ASSERT_TRUE(device.ReadBranch(network));
    Settle();
    Parameter* averaging = session.Find("0x0020");
    ASSERT_NE(averaging, nullptr);
    ASSERT_EQ(averaging->SetValueFromText("12", false), 1);
    ASSERT_TRUE(device.WriteChangedBranch(measured));
    Settle();
    EXPECT_EQ(averaging->m_errorText, "");
    ASSERT_TRUE(device.CompareBranch(measured));
    Settle();
    EXPECT_EQ(ui.boxes.back().text, "Отличий не обнаружено");
}

// Writing a new standard range: the device then shows the bounds of that range (humidity 20 to 80 %),
// and the limits of the output scale follow them, not the bounds of the range read before (0 to 100 %).
TEST_F(DeviceOnEmulator, TheOutputScaleFollowsTheNewRange) {
    EmulatorSession session({"--type", "zef100"});
    ASSERT_TRUE(session.Start()) << session.error;
    Device& device = session.Dev();
    ASSERT_TRUE(device.ReadBranch(&session.Root()));
    Settle();
    ASSERT_EQ(session.Find("0x001C")->m_value, "100.000");
    ASSERT_EQ(session.Find("0x0015")->SetValueFromText("3", false), 1);
    ui.answers = {Mb::IdNo};
    ASSERT_TRUE(device.WriteChangedBranch(&session.Root()));
    Settle();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, Resources::String(302));
    for (const char* name : {"0x0026", "0x0028"}) {
        EXPECT_DOUBLE_EQ(session.Find(name)->m_min, 20.0) << name;
        EXPECT_DOUBLE_EQ(session.Find(name)->m_max, 80.0) << name;
    }
    for (const char* name : {"0x002A", "0x002C"}) EXPECT_DOUBLE_EQ(session.Find(name)->m_max, 15.0) << name;
    // The value in force is what the tree shows too.
    EXPECT_EQ(session.Find("0x001C")->m_value, "80.000");
}

TEST_F(DeviceOnEmulator, PolledValuesOnTheirTimers) {
    EmulatorSession session({"--type", "zef100"});
    ASSERT_TRUE(session.Start()) << session.error;
    struct Sink : ScanResultSink {
        void PostScanResult() override {}
    } sink;
    AppContext& app = AppContext::Instance();
    app.m_scanResultQueue.DeleteAll();
    app.m_viewWindow = &sink;
    std::vector<Parameter*> scanners;
    session.Doc().m_scanners->CollectScanners(scanners);
    ASSERT_EQ(scanners.size(), 3u);
    for (Parameter* p : scanners) {
        p->m_scanPeriod = 100;
        p->StartScan();
    }
    ASSERT_EQ(session.Dev().StartScanThread(session.Doc()), 0);
    std::map<std::string, std::string> values;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (values.size() < scanners.size() && std::chrono::steady_clock::now() < deadline) {
        while (auto record = app.m_scanResultQueue.Pop()) values[record->parameter->m_name] = record->value;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A polled read between the records of a read of everything: the two share the line in turn.
    ASSERT_TRUE(session.Dev().ReadBranch(&session.Root()));
    Settle();
    session.Dev().StopThreads();
    app.m_viewWindow = nullptr;
    app.m_scanResultQueue.DeleteAll();
    EXPECT_EQ(values["0x0102"], "2480");
    EXPECT_EQ(values["0x0103"], "4550");
    EXPECT_FALSE(values["0x0104"].empty());
    for (Parameter* p : Parameters(session.Root())) EXPECT_EQ(p->m_errorText, "") << p->m_name;
}

// Each fault of the emulator: the exchange fails with the text of what it imitates, in bounded time, and
// the next exchange after the fault has gone succeeds.
TEST_F(DeviceOnEmulator, FaultsEndTheExchangeWithTheirText) {
    const std::string timeout = Resources::String(197);
    const std::string undecodable = Resources::String(196);
    struct Case {
        const char* control;
        std::string error;
    } cases[] = {
        {"fault silence", timeout},
        // An answer whose CRC is wrong is no answer: the port waits on until the time-out.
        {"fault bad-crc", timeout},
        {"fault other-address", undecodable},
        {"fault late\nlate-ms 1500", timeout},
        {"fault garbage\ngarbage-bytes 3", timeout},
        {"fault garbage\ngarbage-bytes 300", Resources::String(223)},
        {"fault exception", undecodable},
        {"fault exception\nexception-code 2", undecodable},
    };
    EmulatorSession session({"--type", "zef10", "--seed", "7"});
    ASSERT_TRUE(session.Start()) << session.error;
    Parameter* range = session.Find("0x0015");
    ASSERT_NE(range, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        session.Emulator().WriteControl(std::string(c.control) + "\n");
        EXPECT_EQ(ReadParameterFromDevice(range, false), 2);
        EXPECT_EQ(range->m_errorText, c.error);
        session.Emulator().WriteControl("");
        // A late answer still on its way must not be taken for the next one: the next request goes once
        // every request the fault held back has had its answer.
        if (std::string(c.control).find("late") != std::string::npos) {
            ASSERT_TRUE(session.Emulator().AwaitLog(EveryLateAnswerOut));
        }
        EXPECT_EQ(ReadParameterFromDevice(range, false), 0) << range->m_errorText;
        EXPECT_EQ(range->m_errorText, "");
    }
}

// An unplugged device: a read of everything stops after five time-outs in a row and says why.
TEST_F(DeviceOnEmulator, AnUnpluggedDeviceStopsTheReadAfterFiveTimeouts) {
    EmulatorSession session({"--type", "zef100"});
    ASSERT_TRUE(session.Start()) << session.error;
    session.Emulator().WriteControl("fault silence\n");
    ASSERT_TRUE(session.Dev().ReadBranch(&session.Root()));
    Settle();
    EXPECT_FALSE(ui.closedByGiveUp);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.starts_with("Так как прошло 5 неудачных попыток чтения параметров подряд,\nпохоже что "
                                             "прибор ЗЕФ100 не подключен"))
        << ui.boxes[0].text;
    int failed = 0;
    for (Parameter* p : Parameters(session.Root())) failed += !p->m_errorText.empty();
    EXPECT_EQ(failed, 5);
}

// The converter is pulled out in the middle of a read and plugged in again: what the read had left
// fails at once and says what to check, and the next operations reopen the port by its name, read
// everything and find the device, without the connection setup.
TEST_F(DeviceOnEmulator, AConverterPluggedInAgainIsReopenedByTheNextOperation) {
    EmulatorSession session({"--type", "zef100", "--replug-ms", "300"});
    ASSERT_TRUE(session.Start()) << session.error;
    Device& device = session.Dev();
    const auto all = Parameters(session.Root());
    session.Emulator().WriteControl("fault replug\nfault-count 1\n");
    ASSERT_TRUE(device.ReadBranch(&session.Root()));
    Settle();
    int failed = 0;
    for (Parameter* p : all) {
        if (p->m_errorText.empty()) continue;
        ++failed;
        EXPECT_EQ(p->m_errorText, "Порт " + session.Emulator().LinkPath() +
                                      " отключен от компьютера. Проверьте подключение преобразователя интерфейса.")
            << p->m_name;
    }
    EXPECT_EQ(failed, static_cast<int>(all.size())) << "the line went away at the first request";

    ASSERT_TRUE(session.Emulator().AwaitLogLine("the line is back on"));

    // Read all (Alt+R).
    ui.boxes.clear();
    ASSERT_TRUE(device.ReadBranch(&session.Root()));
    Settle();
    for (Parameter* p : all) EXPECT_EQ(p->m_errorText, "") << p->m_name;
    EXPECT_EQ(session.Find("0x0102")->m_value, "2480");
    // Check the connection (Alt+N).
    EXPECT_EQ(device.Identify(true), Device::kIdentified);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "Прибор: ZEF100\n");
}

TEST_F(DeviceOnEmulator, AnUnknownDeviceDoesNotConnect) {
    EmulatorSession session({"--type", "QVP01_"});
    EXPECT_FALSE(session.Start());
    EXPECT_EQ(AppContext::Instance().m_exitStatus, 0x40u);
}

// The apply number of the settings reaches the device: it takes the new address written before.
TEST_F(DeviceOnEmulator, TheApplyParameterAppliesNewNetworkSettings) {
    EmulatorSession session({"--type", "zef10", "--apply-number", "43690"});
    ASSERT_TRUE(session.Start()) << session.error;
    AppContext::Instance().Settings().Write(SettingsStore::Scope::User, "apply_number", "43690");
    Parameter* address = session.Find("0x0004");
    ASSERT_NE(address, nullptr);
    address->m_value = "17";
    ASSERT_EQ(WriteParameterToDevice(address, 1), 0) << address->m_errorText;
    auto* model = BaseDevice::CBaseDevice::Of(session.Doc().DeviceModel());
    ASSERT_NE(model, nullptr);
    Parameter* apply = model->GetApplyParameter();
    ASSERT_NE(apply, nullptr);
    ASSERT_EQ(WriteParameterToDevice(apply, 1), 0) << apply->m_errorText;
    // The old address gets no answer now; the new one does.
    Parameter name("0x0004");
    name.m_type = "int";
    name.m_registerCount = 1;
    EXPECT_EQ(ReadParameterFromDevice(&name, false), 2);
    session.Dev().m_port.m_address = 17;
    EXPECT_EQ(ReadParameterFromDevice(&name, false), 0) << name.m_errorText;
    EXPECT_EQ(name.m_value, "17");
}

}  // namespace
