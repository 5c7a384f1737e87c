// Identifying the device by its name registers and connecting to it, for the four ZEF types, a device of
// another name and a silent line.
#include "LineFixture.h"

namespace {

using Action = LibmodbusSlave::Action;

class IdentifyOnLine : public LineFixture {
protected:
    void SetUp() override {
        LineFixture::SetUp();
        Attach(device);
        AppContext::Instance().m_deviceType = -1;
    }
    void TearDown() override {
        AppContext::Instance().m_deviceType = -1;
        LineFixture::TearDown();
    }
    Device device;
};

TEST_F(IdentifyOnLine, TheFourTypesAnOtherNameAndASilentLine) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> nameWords;
        Action rangeLow;         // how register 0x0107 is answered
        std::uint16_t rangeLowValue;
        bool silent;
        int result;
        int type;
        const char* box;
    } cases[] = {
        {"ZEF10", {0x5A45, 0x4631, 0x3000}, Action::Answer, 0, false, 3, 0, "Прибор: ZEF10\n"},
        {"ZEF100", {0x5A45, 0x4631, 0x3030}, Action::Answer, 0, false, 3, 1, "Прибор: ZEF100\n"},
        {"older ZEF10", {0x56BD, 0x4631, 0x3000}, Action::Answer, 0xFFEC, false, 3, 2, "Прибор: ZEF10_o\n"},
        {"older ZEF100", {0x56BD, 0x4631, 0x3000}, Action::Answer, 0xFFD8, false, 3, 3, "Прибор: ZEF100_o\n"},
        {"older, range unreadable", {0x56BD, 0x4631, 0x3000}, Action::Refuse, 0, false, 3, 2, "Прибор: ZEF10_o\n"},
        {"another name", {0x5156, 0x5030, 0x315F}, Action::Answer, 0, false, 2, -1, "Прибор: QVP01_\n"},
        {"silent", {0, 0, 0}, Action::Answer, 0, true, 0, -1,
         "Ошибка параметра 'dev': \nТаймаут при передаче данных (нет связи)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppContext::Instance().m_deviceType = -1;
        ui.boxes.clear();
        slave.Set(0x0001, {c.nameWords[0], c.nameWords[1], c.nameWords[2]});
        slave.Set(0x0107, {c.rangeLowValue});
        if (c.silent) SilenceAll();
        else Treat(0x0107, c.rangeLow);
        EXPECT_EQ(device.Identify(true), c.result);
        EXPECT_EQ(AppContext::Instance().m_deviceType, c.type);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].style, c.result ? Mb::IconInformation : Mb::IconStop);
    }
    // Without messages nothing is shown.
    ui.boxes.clear();
    EXPECT_EQ(device.Identify(false), 0);
    EXPECT_TRUE(ui.boxes.empty());
}

class ConnectOnLine : public LineFixture {
protected:
    void SetUp() override {
        LineFixture::SetUp();
        device.m_settings->InitParameters();
        device.m_settings->SetValue("Port", pty.SlavePath());
        device.m_settings->SetValue("0x0005", "115200");
        device.m_settings->SetValue("Addr", "16");
    }
    Device device;
};

TEST_F(ConnectOnLine, KnownUnknownAndSilentDevices) {
    struct Case {
        const char* what;
        const char* name;
        bool silent;
        bool connected;
        std::uint32_t exitStatus;
        int converter;
        std::size_t requests;
    } cases[] = {
        // A known device: the connection bits of the exit status are cleared, the mode that worked stays.
        {"known", "ZEF100", false, true, 0x01, 1, 1},
        // Answered with another name: every try reads the name again.
        {"unknown", "QVP01_", false, false, 0x40, 0, 4},
        // Four tries, each sent twice, switching the converter mode after each; semi-automatic at the end.
        {"silent", "ZEF10", true, false, 0x49, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slave.ClearRequests();
        slave.SetName(std::string(c.name) + std::string(6 - std::strlen(c.name), '\0'));
        slave.SetFilter(c.silent ? LibmodbusSlave::Filter([](const auto&) { return Action::Silence; }) : nullptr);
        AppContext::Instance().m_exitStatus = 0x49;
        EXPECT_EQ(device.Connect(), c.connected);
        EXPECT_EQ(AppContext::Instance().m_exitStatus, c.exitStatus);
        EXPECT_EQ(device.m_port.m_autoConverter, c.converter);
        EXPECT_EQ(slave.RequestCount(), c.requests);
        EXPECT_TRUE(ui.boxes.empty());
    }
    EXPECT_EQ(AppContext::Instance().m_deviceType, 1);
}

TEST_F(ConnectOnLine, APortThatDoesNotOpen) {
    device.m_settings->SetValue("Port", "ttyNoSuchPort9");
    EXPECT_FALSE(device.Connect());
    EXPECT_EQ(slave.RequestCount(), 0u);
    // The port opening tells the user, once the exchange lock is free again: the setup dialog's worker
    // connects too, and no thread may wait for the user-interface thread while it holds the lock.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.exchangeLockFree, std::vector<bool>{true});
}

}  // namespace
