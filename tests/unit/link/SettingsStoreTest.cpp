// The INI files of the program's stored settings, and the registry helpers over them.
#include "ScopedConfigHome.h"
#include "model/Registry.h"

#include <gtest/gtest.h>

namespace {

using Scope = SettingsStore::Scope;


TEST(IniSettingsStore, KeepsEachScopeInItsOwnFileUnderXdgConfigHome) {
    ScopedConfigHome home;
    EXPECT_EQ(home.Store().FilePath(Scope::User), (home.Root() / "KESMAR" / "ZEF.conf").string());
    EXPECT_EQ(home.Store().FilePath(Scope::Machine), (home.Root() / "KESMAR" / "Devices.conf").string());
    EXPECT_EQ(home.Store().ConfiguratorFilePath(), (home.Root() / "KESMAR" / "Configurator.conf").string());

    EXPECT_TRUE(home.Store().Write(Scope::User, "baud_rate", "19200"));
    EXPECT_TRUE(home.Store().Write(Scope::Machine, "name", "QVP01"));
    EXPECT_NE(home.File("ZEF.conf").find("baud_rate=19200"), std::string::npos);
    EXPECT_EQ(home.File("ZEF.conf").find("QVP01"), std::string::npos);
    EXPECT_NE(home.File("Devices.conf").find("name=QVP01"), std::string::npos);

    home.Reopen();
    EXPECT_EQ(home.Store().Read(Scope::User, "baud_rate"), "19200");
    EXPECT_EQ(home.Store().Read(Scope::Machine, "name"), "QVP01");
    EXPECT_EQ(home.Store().Read(Scope::Machine, "baud_rate"), std::nullopt);
}

TEST(IniSettingsStore, KeepsTextsAsTheyAre) {
    ScopedConfigHome home;
    const std::string texts[] = {"ЗЕФ10, ЗЕФ100", "/dev/pts/3", "a=b;c", " lead and trail ", ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(home.Store().Write(Scope::Machine, "devices", text));
        home.Reopen();
        EXPECT_EQ(home.Store().Read(Scope::Machine, "devices"), text);
    }
}

// Every run stores the same settings again at its start and end; a value the file holds already costs
// no rewrite (a rewrite drops the note, so the note shows it), but what counts is the file as it is now.
TEST(IniSettingsStore, RewritesTheFileOnlyForAValueItDoesNotHold) {
    ScopedConfigHome home;
    const std::string note = "; written by hand\n";
    home.WriteFile("ZEF.conf", "[General]\n" + note + "address=16\nbaud_rate=19200\n");
    home.Reopen();
    EXPECT_TRUE(home.Store().Write(Scope::User, "baud_rate", "19200"));
    EXPECT_TRUE(home.Store().Write(Scope::User, "address", "16"));
    EXPECT_NE(home.File("ZEF.conf").find(note), std::string::npos);
    EXPECT_EQ(home.Store().Read(Scope::User, "baud_rate"), "19200");

    EXPECT_TRUE(home.Store().Write(Scope::User, "address", "17"));
    EXPECT_EQ(home.File("ZEF.conf").find(note), std::string::npos);
    EXPECT_NE(home.File("ZEF.conf").find("address=17"), std::string::npos);

    // Another instance changed the file since: the same write now changes it back.
    home.WriteFile("ZEF.conf", "[General]\naddress=17\nbaud_rate=9600\n");
    EXPECT_TRUE(home.Store().Write(Scope::User, "baud_rate", "19200"));
    EXPECT_NE(home.File("ZEF.conf").find("baud_rate=19200"), std::string::npos);
    EXPECT_NE(home.File("ZEF.conf").find("address=17"), std::string::npos);
}

TEST(Registry, NumbersFallBackToTheDefaultWhenMissingOrNoNumber) {
    ScopedConfigHome home;
    home.WriteFile("ZEF.conf", "[General]\naddress=17\nbaud_rate=fast\nbyte_size=7x\nstop_bits=-1\n"
                               "parity_scheme=4294967296\n");
    home.Reopen();
    struct Case {
        const char* name;
        std::uint32_t expected;
    } cases[] = {
        {"address", 17},
        {"baud_rate", 9600},      // no number
        {"byte_size", 8},         // trailing characters
        {"stop_bits", 0xFFFFFFFFu},  // a negative number as the 32-bit value holds it
        {"parity_scheme", 3},     // beyond 32 bits
        {"port_number", 1},       // missing
    };
    const std::uint32_t defaults[] = {16, 9600, 8, 1, 3, 1};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::uint32_t value = 12345;
        RegReadDword(cases[i].name, value, defaults[i]);
        EXPECT_EQ(value, cases[i].expected);
    }
}

TEST(Registry, WritesNumbersAndDeviceTextsToTheirFiles) {
    ScopedConfigHome home;
    RegWriteDword("baud_rate", 115200);
    EXPECT_TRUE(RegWriteString("version", "1.0.0.0"));
    EXPECT_FALSE(RegWriteString("version", "x", ProgramRegistryKey));
    home.Reopen();
    std::uint32_t baud = 0;
    RegReadDword("baud_rate", baud, 9600);
    EXPECT_EQ(baud, 115200u);
    std::string version;
    RegReadString("version", version);
    EXPECT_EQ(version, "1.0.0.0");
    EXPECT_NE(home.File("Devices.conf").find("version=1.0.0.0"), std::string::npos);
}

}  // namespace
