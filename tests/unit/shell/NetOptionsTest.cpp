/*
 * Checks how network settings from the command line reach parameters, which are found by name. The
 * first test calls Enter on a made-up element and compares the result as text, the second applies
 * the options to the program's own port settings, and the last goes through a whole document.
 * There the options must be in AppContext before the document is made, because loading enters
 * them.
 */
#include "DocumentFixture.h"

#include "document/CommandLineNetOptions.h"

#include "model/InvisibleElement.h"
#include "model/NetRS485prg.h"

namespace {

using O = CommandLineOptions;

// An element with the program's port settings by name; "A.Len" only when asked for.
std::unique_ptr<Elements::InvisibleElement> PortSettings(bool withAddressLength) {
    auto element = std::make_unique<Elements::InvisibleElement>();
    // The order of these names is the order in the text from Values, so the expected strings
    // depend on it.
    for (const char* name : {"0x0005", "LEn", "PrtY", "Sbit", "Addr", "Port"}) {
        element->m_parameters.push_back(std::make_unique<Parameter>(name));
        element->m_parameters.back()->m_value = "old";
    }
    if (withAddressLength) element->m_parameters.push_back(std::make_unique<Parameter>("A.LEn"));
    return element;
}

// Gives "name=value" with a star for a changed parameter, as in "Addr=17* Port=old ". The space
// after the last entry is part of the text.
std::string Values(const ObjectWithParameters& element) {
    std::string out;
    for (const auto& p : element.m_parameters) out += p->m_name + "=" + p->m_value + (p->m_changed ? "* " : " ");
    return out;
}

class NetOptions : public DocumentFixture {};

}  // namespace

TEST(CommandLineNetOptionsTable, EnteredByNameInOrder) {
    struct Case {
        const char* what;
        CommandLineOptions options;
        bool withAddressLength, withPort;
        int entered;
        std::string values;
    };
    const CommandLineOptions all{.flags = O::NetworkGiven | O::Batch, .port = "/dev/pts/3", .bps = 19200,
                                 .parity = 2, .addr = "17", .len = 7, .sbit = "2", .alen = 11};
    // Seven options are entered, six when the element has no "A.LEn", five when the port is held
    // back too. Options left at their defaults are not entered, so a parity alone counts as one.
    // Without NetworkGiven an address has no effect.
    const Case cases[] = {
        {"every option", all, true, true, 7,
         "0x0005=19200* LEn=7* PrtY=Нечетность* Sbit=2* Addr=17* Port=/dev/pts/3* A.LEn=11* "},
        {"a name the element lacks is skipped", all, false, true, 6,
         "0x0005=19200* LEn=7* PrtY=Нечетность* Sbit=2* Addr=17* Port=/dev/pts/3* "},
        {"the device's branch takes no port", all, false, false, 5,
         "0x0005=19200* LEn=7* PrtY=Нечетность* Sbit=2* Addr=17* Port=old "},
        {"even parity", {.flags = O::NetworkGiven, .parity = 1}, false, true, 1,
         "0x0005=old LEn=old PrtY=Четность* Sbit=old Addr=old Port=old "},
        {"no parity", {.flags = O::NetworkGiven, .parity = 3}, false, true, 1,
         "0x0005=old LEn=old PrtY=Отсутствует* Sbit=old Addr=old Port=old "},
        {"no network settings given", {.flags = O::Batch, .addr = "17"}, false, true, 0,
         "0x0005=old LEn=old PrtY=old Sbit=old Addr=old Port=old "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto element = PortSettings(c.withAddressLength);
        EXPECT_EQ(CommandLineNetOptions::Enter(c.options, *element, c.withPort), c.entered);
        EXPECT_EQ(Values(*element), c.values);
    }
    auto element = PortSettings(false);
    EXPECT_TRUE(ApplyCommandLineNetOptions(all, *element));
    EXPECT_FALSE(ApplyCommandLineNetOptions({.flags = O::Batch}, *element));
}

TEST(CommandLineNetOptionsTable, TheProgramsPortSettingsTakeThePortAsTyped) {
    Elements::NetRS485prg settings;
    // The parameters have to exist before the options are entered, since a name the element lacks
    // is skipped.
    settings.InitParameters();
    const CommandLineOptions options{.flags = O::NetworkGiven | O::Batch, .port = "/dev/pts/3", .bps = 19200,
                                     .parity = 1, .addr = "17", .len = 7, .sbit = "2", .alen = 11};
    EXPECT_TRUE(ApplyCommandLineNetOptions(options, settings));
    EXPECT_EQ(settings.GetValue("Port"), "/dev/pts/3");
    EXPECT_EQ(settings.GetValue("0x0005"), "19200");
    EXPECT_EQ(settings.GetValue("Addr"), "17");
    EXPECT_EQ(settings.GetValue("LEn"), "7");
    EXPECT_EQ(settings.GetValue("Sbit"), "2");
    EXPECT_EQ(settings.GetValue("PrtY"), "Четность");
    // The element holds no address length: "alen" reaches only the device's network branch.
    EXPECT_EQ(settings.FindParameter("A.Len"), nullptr);
}

// "aply" enters the network options into the device's network branch, which exists only once the
// description has loaded: after a new document, and over the values of an opened file.
TEST_F(NetOptions, AplyTakesEffectAfterTheDescriptionLoads) {
    const std::string path = folder / "stored.zef";
    {
        // SetUp has cleared the options, so the stored file holds nothing from the command line:
        // Addr is 16 by SetValue and 0x0005 keeps its default.
        auto stored = NewDocument(0);
        stored->m_device.m_networkBranch->SetValue("Addr", "16");
        ASSERT_TRUE(stored->OnSaveDocument(path));
    }
    struct Case {
        const char* what;
        std::uint32_t flags;
        bool open;
        std::string values;
    };
    const std::uint32_t given = O::NetworkGiven | O::Batch;
    // The star after 16 comes back from the file. The port does not show up, because this branch
    // holds just Addr and 0x0005.
    const Case cases[] = {
        {"new document", given | O::Apply, false, "Addr=5* 0x0005=57600* "},
        {"opened file", given | O::Apply, true, "Addr=5* 0x0005=57600* "},
        {"without aply", given, true, "Addr=16* 0x0005=Нет данных "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppContext& app = AppContext::Instance();
        // Set before NewDocument, which already enters the options; opening a file must then enter
        // them again, or its 16 would replace the 5.
        app.m_options.Clear();
        app.m_options.flags = c.flags;
        app.m_options.addr = "5";
        app.m_options.bps = 57600;
        app.m_options.port = "ttyUSB1";
        auto doc = NewDocument(0);
        if (c.open) {
            ASSERT_TRUE(doc->OnOpenDocument(path));
        }
        ASSERT_NE(doc->m_device.m_networkBranch, nullptr);
        EXPECT_EQ(Values(*doc->m_device.m_networkBranch), c.values);
    }
}
