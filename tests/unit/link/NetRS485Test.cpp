// The network-settings elements: the program's port settings through the INI files, and the checks of
// the device's network parameters.
#include "ScopedConfigHome.h"
#include "model/Archive.h"
#include "model/DeviceModelHooks.h"
#include "model/ModelObject.h"
#include "model/NetRS485.h"
#include "model/NetRS485prg.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Elements::NetRS485;
using Elements::NetRS485prg;

// These must match the items of the parity list letter for letter, since the tests both set them
// and compare against them.
const std::string kNone = "Отсутствует";
const std::string kEven = "Четность";
const std::string kOdd = "Нечетность";

// Needs a live ScopedConfigHome, because InitParameters fills the element from the installed
// settings. The settings are written when the returned element is destroyed, so a test must let go
// of it before looking at the file.
std::unique_ptr<NetRS485prg> LoadedSettings() {
    auto settings = std::make_unique<NetRS485prg>();
    settings->InitParameters();
    return settings;
}

TEST(NetRS485prg, DefaultsWithoutStoredSettingsAndWhatDestroyingStores) {
    // Declared before the element so that it is destroyed after it: the element still needs the
    // store when it saves.
    ScopedConfigHome home;
    {
        auto settings = LoadedSettings();
        struct Case {
            const char* name;
            std::string value;
        } cases[] = {{"Addr", "16"}, {"0x0005", "9600"}, {"LEn", "8"},           {"Sbit", "1"},
                     {"PrtY", kNone}, {"Port", "ttyS0"},  {"Prot", "ModBus-RTU"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(settings->GetValue(c.name), c.value);
        }
        // Filling the element from settings or defaults must not count as an edit by the user.
        EXPECT_EQ(settings->GetChangeState(), 0);
        ASSERT_EQ(settings->m_parameters.size(), 7u);
        for (const auto& p : settings->m_parameters) EXPECT_EQ(p->m_attributes, 0) << p->m_name;
    }
    // Read only after the block above has ended, since destroying the element is what writes the
    // file.
    const std::string stored = home.File("ZEF.conf");
    // The line end in each pattern keeps a longer value from matching, such as address=160 for
    // address=16. Port ttyS0 is stored under number 1, because the numbers start at one and the
    // ttyS names at zero.
    for (const char* line : {"address=16\n", "address_length=0\n", "baud_rate=9600\n", "byte_size=8\n", "stop_bits=1\n",
                             "parity_scheme=3\n", "port_number=1\n", "port_name=ttyS0\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(stored.find(line), std::string::npos) << stored;
    }
}

TEST(NetRS485prg, EditedSettingsComeBackInTheNextRun) {
    ScopedConfigHome home;
    {
        auto settings = LoadedSettings();
        settings->SetValue("Addr", "32");
        settings->SetValue("0x0005", "57600");
        settings->SetValue("LEn", "7");
        settings->SetValue("Sbit", "2");
        settings->SetValue("PrtY", kOdd);
        settings->SetValue("Port", "ttyUSB1");
    }
    // A new store has to read the files again, so the values below come from disk and not from the
    // memory of the first store.
    home.Reopen();
    auto settings = LoadedSettings();
    EXPECT_EQ(settings->GetValue("Addr"), "32");
    EXPECT_EQ(settings->GetValue("0x0005"), "57600");
    EXPECT_EQ(settings->GetValue("LEn"), "7");
    EXPECT_EQ(settings->GetValue("Sbit"), "2");
    EXPECT_EQ(settings->GetValue("PrtY"), kOdd);
    EXPECT_EQ(settings->GetValue("Port"), "ttyUSB1");
}

// The stored codes are 3 for none, 1 for even and 4 for odd. Each row goes through a full load and
// save without an edit, so the code found afterwards shows what a mere run of the program does to
// the file.
TEST(NetRS485prg, ParityCodes) {
    struct Case {
        const char* stored;
        std::string shown;
        const char* storedAfter;
    } cases[] = {
        {"3", kNone, "parity_scheme=3\n"},
        {"1", kEven, "parity_scheme=1\n"},
        {"4", kOdd, "parity_scheme=4\n"},
        // An unknown code shows as invalid and survives the next save untouched.
        {"2", "<неверное значение>", "parity_scheme=2\n"},
        {"0", "<неверное значение>", "parity_scheme=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new directory for each row, so that no row sees the file saved by the one before.
        ScopedConfigHome home;
        home.WriteFile("ZEF.conf", std::string("[General]\nparity_scheme=") + c.stored + "\n");
        // The store installed by the constructor predates the file; reopening makes the
        // hand-written settings visible.
        home.Reopen();
        auto settings = LoadedSettings();
        EXPECT_EQ(settings->GetValue("PrtY"), c.shown);
        // Destroys the element, and so saves, before the file is checked.
        settings.reset();
        EXPECT_NE(home.File("ZEF.conf").find(c.storedAfter), std::string::npos);
    }
}

// The old number is the ttyS index plus one: 3 stands for ttyS2, and choosing ttyS4 stores 5. A
// port without such an index, like /dev/pts/7, changes only the name and leaves the number alone.
// With only a number stored, the save adds the matching name.
TEST(NetRS485prg, PortNamesAndTheOldPortNumber) {
    struct Case {
        const char* what;
        const char* stored;  // ZEF.conf body
        std::string shown;
        const char* edited;  // new value, or null
        const char* expectName;
        const char* expectNumber;
    } cases[] = {
        {"old numbering only: COM3 is ttyS2", "port_number=3\n", "ttyS2", nullptr, "port_name=ttyS2\n", "port_number=3\n"},
        {"the name wins over the number", "port_number=3\nport_name=ttyUSB0\n", "ttyUSB0", nullptr, "port_name=ttyUSB0\n",
         "port_number=3\n"},
        {"a path keeps the old number", "port_number=2\n", "ttyS1", "/dev/pts/7", "port_name=/dev/pts/7\n",
         "port_number=2\n"},
        {"a ttyS port renumbers", "port_number=2\n", "ttyS1", "ttyS4", "port_name=ttyS4\n", "port_number=5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedConfigHome home;
        home.WriteFile("ZEF.conf", std::string("[General]\n") + c.stored);
        home.Reopen();
        {
            auto settings = LoadedSettings();
            EXPECT_EQ(settings->GetValue("Port"), c.shown);
            // Rows without an edit check that loading and saving alone give the expected name and
            // number.
            if (c.edited) settings->SetValue("Port", c.edited);
        }
        const std::string file = home.File("ZEF.conf");
        EXPECT_NE(file.find(c.expectName), std::string::npos) << file;
        EXPECT_NE(file.find(c.expectNumber), std::string::npos) << file;
    }
}

// InitParameters is not called here, so the element has no loaded values to save. If its
// destructor stored anyway, it would overwrite address 42 and rate 19200.
TEST(NetRS485prg, AnElementNeverFilledStoresNothing) {
    ScopedConfigHome home;
    home.WriteFile("ZEF.conf", "[General]\naddress=42\nbaud_rate=19200\n");
    home.Reopen();
    { NetRS485prg untouched; }
    const std::string file = home.File("ZEF.conf");
    EXPECT_NE(file.find("address=42"), std::string::npos) << file;
    EXPECT_NE(file.find("baud_rate=19200"), std::string::npos) << file;
}

// The record of an element written elsewhere: the program's own port settings stay those of this
// computer's settings, the device's network parameters take the record's values.
TEST(NetRS485prg, ALoadedRecordKeepsTheStoredSettings) {
    ScopedConfigHome home;
    struct Case {
        const char* what;
        bool programs;
        std::string address;
    } cases[] = {{"the program's settings", true, "16"}, {"the device's parameters", false, "32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns the base type so that both classes pass through exactly the same steps.
        auto make = [&]() -> std::unique_ptr<NetRS485> {
            if (c.programs) return std::make_unique<NetRS485prg>();
            return std::make_unique<NetRS485>();
        };
        auto loaded = make();
        // Filled while the store still holds no address, so the program's element starts from the
        // default 16. The device's element is given 16 by hand on the next line, and both rows
        // then start alike.
        loaded->InitParameters();
        if (!c.programs) loaded->SetValue("Addr", "16");
        ArchiveWriter out;
        {
            auto written = make();
            written->InitParameters();
            // The record carries 32, unlike the 16 in the loading element, so the final value
            // tells whether the record was applied.
            written->SetValue("Addr", "32");
            written->Serialize(out);
        }
        ArchiveReader in(out.Bytes());
        loaded->Serialize(in);
        EXPECT_EQ(loaded->GetValue("Addr"), c.address);
    }
}

TEST(NetRS485, ClassesAreRegisteredForTheArchive) {
    RegisterModelClasses();
    for (const char* name : {"NetRS485", "NetRS485prg"}) {
        SCOPED_TRACE(name);
        // The archive creates objects by class name, so a class without a registration or a create
        // function could not be loaded again.
        const RuntimeClass* cls = RuntimeClass::FromName(name);
        ASSERT_NE(cls, nullptr);
        ASSERT_NE(cls->create, nullptr);
        // create hands back a raw pointer that the caller owns; the unique_ptr deletes it.
        std::unique_ptr<ModelObject> made(cls->create());
        EXPECT_TRUE(made->IsKindOf(NetRS485::classNetRS485));
        // IsKindOf also accepts derived classes, so this compares the exact class: "NetRS485prg"
        // must not produce a plain NetRS485.
        EXPECT_EQ(&made->GetRuntimeClass(), cls);
    }
}

// A device model that accepts addresses up to a limit.
class AddressModel : public DeviceModelHooks {
public:
    Parameter* SyncPairedParameter(Parameter&) override { return nullptr; }
    // Checks the upper limit only and ignores the length text, so any refusal on account of the
    // address length comes from the code under test.
    bool IsAddressValid(int address, const std::string&) const override { return address <= limit; }
    int limit = 2036;
};

class NetworkChecks : public testing::Test {
protected:
    // Adds an address length and a protocol to the standard parameters, because the address check
    // depends on both. The model is registered through a global pointer to a member of this
    // fixture, so TearDown has to clear it or later tests would be left with a dangling pointer.
    void SetUp() override {
        element.InitParameters();
        auto length = std::make_unique<Parameter>("A.Len");
        length->m_type = "8:11";
        element.m_parameters.push_back(std::move(length));
        auto protocol = std::make_unique<Parameter>("Prot");
        protocol->m_type = "КЕСМАР:ModBus-RTU:ModBus-ASCII";
        element.m_parameters.push_back(std::move(protocol));
        AppContext::Instance().m_currentDevice = &model;
    }
    void TearDown() override { AppContext::Instance().m_currentDevice = nullptr; }

    void Set(const char* addr, const char* length, const char* protocol) {
        element.SetValue("Addr", addr);
        element.SetValue("A.Len", length);
        element.SetValue("Prot", protocol);
    }

    NetRS485 element;
    AddressModel model;
};

// The check takes one proposed value and reads the others from the element. 300 does not fit in 8
// bits, so it needs length 11, the protocol КЕСМАР and a model that accepts it. Changing the
// length or protocol is judged against the present address: with length 8, 255 passes and 300 does
// not. Names match in any letter case. A change that mends a bad combination is allowed, and the
// last row shows that other names pass even when the model's limit is 0.
TEST_F(NetworkChecks, AddressSettings) {
    struct Case {
        const char* what;
        const char* addr;
        const char* length;
        const char* protocol;
        int modelLimit;
        const char* name;
        const char* newText;
        bool allowed;
    } cases[] = {
        {"300 with 8-bit addresses", "16", "8", "КЕСМАР", 2036, "Addr", "300", false},
        {"300 with 11-bit addresses", "16", "11", "КЕСМАР", 2036, "Addr", "300", true},
        {"300 the device model refuses", "16", "11", "КЕСМАР", 254, "Addr", "300", false},
        {"200 under another protocol", "16", "8", "ModBus-RTU", 2036, "Addr", "200", true},
        {"300 under another protocol", "16", "11", "ModBus-RTU", 2036, "Addr", "300", false},
        {"the name in other letter case", "16", "8", "КЕСМАР", 2036, "ADDR", "300", false},
        {"length 8 while the address is 300", "300", "11", "КЕСМАР", 2036, "A.Len", "8", false},
        {"length 11 while the address is 300", "300", "8", "КЕСМАР", 2036, "A.Len", "11", true},
        {"length 8 while the address is 255", "255", "11", "КЕСМАР", 2036, "A.Len", "8", true},
        {"another protocol while the address is 300", "300", "11", "КЕСМАР", 2036, "Prot", "ModBus-RTU", false},
        {"the maker's protocol while the address is 300", "300", "11", "ModBus-RTU", 2036, "Prot", "КЕСМАР", true},
        {"any other name", "300", "8", "ModBus-RTU", 0, "Sbit", "2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the state before the edit; the proposed text goes only to the check and is never
        // stored.
        Set(c.addr, c.length, c.protocol);
        model.limit = c.modelLimit;
        EXPECT_EQ(NetRS485::CheckAddressSettings(element, c.name, c.newText), c.allowed);
        // The check only reads.
        EXPECT_EQ(element.GetValue("Addr"), c.addr);
    }
}

// With no protocol, length or current device the 8-bit range still applies: 200 passes and 256 is
// refused. A missing model is not a reason to refuse.
TEST_F(NetworkChecks, AddressWithoutProtocolOrModel) {
    NetRS485 plain;
    plain.InitParameters();
    AppContext::Instance().m_currentDevice = nullptr;
    EXPECT_TRUE(NetRS485::CheckAddressSettings(plain, "Addr", "200"));
    EXPECT_FALSE(NetRS485::CheckAddressSettings(plain, "Addr", "256"));
}

// Counting one start bit, the data bits, a parity bit if there is one and the stop bits, the
// refused rows come to 12 or 9 bits and the allowed rows to 11. Even parity with 8 data and 2 stop
// bits, for example, is 1 + 8 + 1 + 2 = 12.
TEST_F(NetworkChecks, FrameSettings) {
    struct Case {
        const char* what;
        std::string parity;
        const char* dataBits;
        const char* stopBits;
        const char* name;
        std::string newText;
        bool allowed;
    } cases[] = {
        {"even parity, 8 bits, new 2 stop bits", kEven, "8", "1", "Sbit", "2", false},
        {"odd parity, new 8 bits with 2 stop bits", kOdd, "7", "2", "LEn", "8", false},
        {"new parity with 8 bits and 2 stop bits", kNone, "8", "2", "PrtY", kEven, false},
        {"no parity, new 7 bits, 1 stop bit", kNone, "8", "1", "LEn", "7", false},
        {"new no parity with 7 bits, 1 stop bit", kOdd, "7", "1", "PrtY", kNone, false},
        {"odd parity, 7 bits, 2 stop bits", kOdd, "7", "1", "Sbit", "2", true},
        {"no parity, 8 bits, 2 stop bits", kNone, "8", "1", "Sbit", "2", true},
        {"even parity, 8 bits, 1 stop bit", kEven, "8", "2", "Sbit", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        element.SetValue("PrtY", c.parity);
        element.SetValue("LEn", c.dataBits);
        element.SetValue("Sbit", c.stopBits);
        // The new value replaces just one of the three settings. In the last row the element holds
        // a 12-bit frame, and the edit to one stop bit is allowed because the result counts.
        EXPECT_EQ(NetRS485::CheckFrameSettings(element, c.name, c.newText), c.allowed);
    }
}

TEST(NetRS485, FrameCheckWithoutParityParameterAllows) {
    // Has no parameters at all, so the check finds no parity to judge by and must allow the
    // change.
    ObjectWithParameters empty;
    EXPECT_TRUE(NetRS485::CheckFrameSettings(empty, "LEn", "7"));
}

}  // namespace
