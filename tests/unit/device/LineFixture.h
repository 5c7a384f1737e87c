// A device on a pseudo-terminal: a libmodbus slave plays the ZEF device on the master side, the device
// link's port opens the slave side, and the exchange dialog is played by ExchangeUserInterface.
#pragma once

#include "DescribedDocument.h"
#include "ExchangeUserInterface.h"
#include "LibmodbusSlave.h"
#include "PtyPair.h"
#include "SettleExchange.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A fresh settings store for each test, so that what one test stores never reaches another.
class ScopedMemorySettings {
public:
    ScopedMemorySettings() { AppContext::Instance().SetSettings(&store); }
    ~ScopedMemorySettings() { AppContext::Instance().SetSettings(nullptr); }
    MemorySettingsStore store;
};

class LineFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.IsValid());
        ASSERT_TRUE(slave.IsValid());
        AppContext& app = AppContext::Instance();
        app.m_exitStatus = 0;
        app.m_options.Clear();
        app.m_errorLogPath.clear();
        g_timeoutCount = 0;
        g_pauseScan = 0;
        g_progressDone = 0;
        g_progressTotal = 0;
    }
    void TearDown() override {
        AppContext::Instance().m_options.Clear();
        AppContext::Instance().m_errorLogPath.clear();
    }

    // The port of `device` on the line, with a short answer time-out so that silences pass quickly.
    void Attach(Device& device, int answerTimeoutMs = 40) {
        device.m_port.m_portName = pty.SlavePath();
        device.m_port.m_baudRate = 115200;
        device.m_port.m_autoConverter = 1;
        device.m_port.m_address = 16;
        ASSERT_EQ(device.m_port.Open(), 0);
        device.m_port.m_answerTimeoutMs = static_cast<std::uint16_t>(answerTimeoutMs);
        device.m_closingPauseMs = 0;
    }

    // The two registers of a "float" value, high word first.
    void SetFloat(int address, float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        slave.Set(address, {static_cast<std::uint16_t>(bits >> 16), static_cast<std::uint16_t>(bits)});
    }

    void SilenceAll() {
        slave.SetFilter([](const LibmodbusSlave::Request&) { return LibmodbusSlave::Action::Silence; });
    }
    // Requests for this register get the given treatment, all others an answer.
    void Treat(int address, LibmodbusSlave::Action action) {
        slave.SetFilter([address, action](const LibmodbusSlave::Request& r) {
            return r.address == address ? action : LibmodbusSlave::Action::Answer;
        });
    }

    ScopedMemorySettings settings;
    ScopedExchangeUi scoped;
    ExchangeUserInterface& ui = scoped.ui;
    PtyPair pty;
    LibmodbusSlave slave{pty.Master()};
};

// A small ZEF-like description: the identification, the network and range groups, the output scale, an
// indexed pair, the factory templates, and a polled-values tree.
inline const char* const kTestDescription = R"(
type Скорости 1200 2400 4800 9600 19200 38400 57600
parameter !0x0001 3 string Тип_прибора noattr
parameter 0x0004 1 int Сетевой_адрес noattr
parameter 0x0005 1 Скорости Скорость_обмена noattr
parameter 0x0015 1 int Номер_диапазона noattr
parameter 0x0016 2 float Нижняя_граница_произвольного noattr
parameter 0x0018 2 float Верхняя_граница_произвольного noattr
parameter !0x001A 2 float Нижняя_граница noattr
parameter !0x001C 2 float Верхняя_граница noattr
parameter 0x0026 2 float При_4_мА noattr
parameter 0x0028 2 float При_20_мА noattr
parameter 0x002A 2 float Запас_начала noattr
parameter 0x002C 2 float Запас_конца noattr
parameter 0x0030 1 int Канальный noattr
parameter !0x0102 1 int Температура noattr
parameter !0x0103 1 int Влажность noattr
parameter 0x0105 1 int Шаблон_величины noattr
parameter 0x0106 1 int Шаблон_диапазона noattr
parameter 0x0107 1 int Шаблон_нижней noattr
parameter 0x0108 1 int Шаблон_верхней noattr
init 0x0004 16
init 0x0005 9600
init 0x0015 0
init 0x0105 0
init 0x0106 0
init 0x0107 -40
init 0x0108 85
branch Сетевые_параметры 1 4 4 0x0004 0x0005
branch Диапазон 1 2 3 0x0015 0x0016 0x0018 !0x001A !0x001C
branch Выход 1 2 3 0x0026 0x0028 0x002A 0x002C
branch Канал 2 2 3 0x0030
root Прибор 1 1 1 !0x0001 Сетевые_параметры Диапазон Выход Канал
scanners Опрос 1 26 26 !0x0102 !0x0103
)";

// Parameters in the main tree of the test description, and how many of them are editable.
inline constexpr int kTreeParameters = 14;
inline constexpr int kEditableParameters = 11;

// The test description loaded into a document whose device link is on the line, with its exchange thread.
class DocumentOnLine : public LineFixture {
protected:
    void SetUp() override {
        LineFixture::SetUp();
        ASSERT_TRUE(described.loaded);
        ASSERT_NE(Root(), nullptr);
        Attach(Dev());
        ASSERT_TRUE(Dev().StartTransmitThread());
        slave.SetName(std::string("ZEF10\0", 6));
        slave.Set(0x0004, {16});
        slave.Set(0x0005, {9600});
        slave.Set(0x0015, {8});
        SetFloat(0x0016, 0.0f);
        SetFloat(0x0018, 100.0f);
        SetFloat(0x001A, -40.0f);
        SetFloat(0x001C, 60.0f);
        SetFloat(0x0026, 0.0f);
        SetFloat(0x0028, 100.0f);
        SetFloat(0x002A, 0.0f);
        SetFloat(0x002C, 0.0f);
        slave.Set(0x0030, {5});
        slave.Set(0x0102, {2480});
        slave.Set(0x0103, {4550});
    }
    void TearDown() override {
        if (described.doc) Dev().StopThreads();
        LineFixture::TearDown();
    }

    Device& Dev() { return described.doc->m_device; }
    DescBranch* Root() { return described.doc->m_root; }
    DescBranch* Branch(const std::string& name) {
        for (auto& child : Root()->m_children)
            if (child->m_name == name) return child.get();
        return nullptr;
    }
    Parameter& P(const std::string& name, int index = 0) {
        Parameter* p = Root()->FindParameter(name, index);
        EXPECT_NE(p, nullptr) << name;
        static Parameter missing("missing");
        return p ? *p : missing;
    }
    void Settle() { SettleExchange(&Dev()); }
    // Runs a launcher and waits for the end of its operation.
    bool Run(bool launched) {
        Settle();
        return launched && !ui.closedByGiveUp;
    }
    // Reads the whole tree and forgets the requests it made.
    void ReadAll() {
        ASSERT_TRUE(Run(Dev().ReadBranch(Root())));
        slave.ClearRequests();
    }

    DescribedDocument described{kTestDescription};
};
