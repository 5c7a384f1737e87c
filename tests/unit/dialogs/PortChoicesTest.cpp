// The ports the connection setup offers: the port in use first, the system's ports, the converters' links
// and the typed ones, each once; only ports nothing would find again are remembered as typed.
#include "document/PortChoices.h"

#include "model/AppContext.h"
#include "model/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using PreStart::PortChoices;

// Each test gets a folder tree of its own that stands in for the system's tty listing and the
// converters' links, and a fresh settings store. SetUp creates the links folder but not the tty
// one, which appears with the first AddTty.
class PortFolders : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array, not
        // a pointer to a literal.
        char pattern[] = "/tmp/zef-ports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        sources.sysClassTty = (root / "tty").string();
        sources.links = (root / "by-id").string();
        fs::create_directories(root / "drivers" / "serial");
        fs::create_directories(sources.links);
        AppContext::Instance().SetSettings(&store);
    }
    void TearDown() override {
        // The store is a member of the fixture and dies with it, so the global pointer is cleared
        // first.
        AppContext::Instance().SetSettings(nullptr);
        fs::remove_all(root);
    }
    void AddTty(const std::string& name) {
        const fs::path tty = fs::path(sources.sysClassTty) / name;
        fs::create_directories(tty / "device");
        // AddTty("ttyS0") leaves tty/ttyS0/device/driver pointing at drivers/serial under the same
        // root.
        fs::create_directory_symlink(root / "drivers" / "serial", tty / "device" / "driver");
    }
    std::string AddLink(const std::string& name) {
        const fs::path link = fs::path(sources.links) / name;
        // The target need not exist for the link to be created; the fixture makes no ttyUSB0
        // beside the root.
        fs::create_symlink("../../ttyUSB0", link);
        return link.string();
    }

    fs::path root;
    PreStart::PortSources sources;
    MemorySettingsStore store;
};

TEST_F(PortFolders, ThePortInUseFirstThenWhatIsFoundThenWhatWasTyped) {
    // Created in reverse of the expected order: ttyS0 is offered before ttyUSB0 whichever came
    // first.
    AddTty("ttyUSB0");
    AddTty("ttyS0");
    const std::string link = AddLink("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // A plain file among the links, absent from the expected lists below.
    std::ofstream(fs::path(sources.links) / "not-a-link") << "x";
    PreStart::RememberTypedPort("/tmp/ttyZEF", sources);
    // The port in use moves to the front and is not repeated: ttyUSB0 gives four entries, while
    // /dev/pts/7, found nowhere else, makes five. An empty one adds no blank entry.
    struct Case {
        const char* what;
        std::string inUse;
        std::vector<std::string> offered;
    } cases[] = {
        {"a path nothing finds", "/dev/pts/7", {"/dev/pts/7", "ttyS0", "ttyUSB0", link, "/tmp/ttyZEF"}},
        {"a port the system lists", "ttyUSB0", {"ttyUSB0", "ttyS0", link, "/tmp/ttyZEF"}},
        {"a typed one", "/tmp/ttyZEF", {"/tmp/ttyZEF", "ttyS0", "ttyUSB0", link}},
        {"none yet", "", {"ttyS0", "ttyUSB0", link, "/tmp/ttyZEF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortChoices(c.inUse, sources), c.offered);
    }
}

TEST_F(PortFolders, TypedPortsAreKeptLatestFirst) {
    AddTty("ttyS0");
    const std::string link = AddLink("usb-Prolific-if00-port0");
    // Found again anyway: not kept.
    PreStart::RememberTypedPort("ttyS0", sources);
    PreStart::RememberTypedPort(link, sources);
    EXPECT_TRUE(PreStart::TypedPorts().empty());
    for (int i = 0; i < 10; ++i) PreStart::RememberTypedPort("/dev/pts/" + std::to_string(i), sources);
    // Typing a remembered port again moves it instead of doubling it. The ends checked below fit
    // eight entries: 5, 9, 8, 7, 6, 4, 3, 2, with 0 and 1 dropped.
    PreStart::RememberTypedPort("/dev/pts/5", sources);
    const std::vector<std::string> typed = PreStart::TypedPorts();
    // Fatal on a wrong size, because the lines below index into the list.
    ASSERT_EQ(typed.size(), PreStart::kTypedPortsKept);
    EXPECT_EQ(typed[0], "/dev/pts/5");
    EXPECT_EQ(typed[1], "/dev/pts/9");
    EXPECT_EQ(typed.back(), "/dev/pts/2");
}

}  // namespace
