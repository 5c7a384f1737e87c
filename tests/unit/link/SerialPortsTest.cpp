/*
 * Checks the listing of serial ports against directory trees built under /tmp, so the results do
 * not depend on the machine's hardware. Each test gets a fresh root, fills it with entries and
 * passes a directory below it to the function under test; the root is deleted afterwards.
 * EnumerateSerialPorts returns bare names joined by colons, SerialPortLinks a vector of full
 * paths.
 */
#include "platform/SerialPorts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A stand-in for /sys/class/tty with a few kinds of entry.
class FakeSysClassTty : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zef-tty-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "drivers" / "usb");
    }
    void TearDown() override { fs::remove_all(root); }

    // The driver link decides whether an entry counts as a port. A negative uartType writes no
    // type file, which does not keep an entry off the list, whereas type 0 does.
    void AddTty(const std::string& name, bool withDriver, int uartType = -1) {
        const fs::path tty = root / "class" / name;
        fs::create_directories(tty / "device");
        if (withDriver) fs::create_directory_symlink(root / "drivers" / "usb", tty / "device" / "driver");
        if (uartType >= 0) std::ofstream(tty / "type") << uartType << "\n";
    }

    std::string List() { return EnumerateSerialPorts((root / "class").string()); }

    fs::path root;
};

TEST_F(FakeSysClassTty, ListsDevicesWithADriverInNaturalOrder) {
    AddTty("ttyUSB0", true);
    AddTty("ttyS10", true, 4);
    AddTty("ttyS0", true, 4);
    AddTty("ttyS2", true, 0);  // serial-core placeholder without a UART
    AddTty("tty1", false);     // virtual console: no driver link
    AddTty("ttyACM0", true);
    EXPECT_EQ(List(), "ttyACM0:ttyS0:ttyS10:ttyUSB0");
}

TEST_F(FakeSysClassTty, NoPortsGiveAnEmptyText) {
    AddTty("tty0", false);
    EXPECT_EQ(List(), "");
    // A directory that does not exist counts as having no ports.
    EXPECT_EQ(EnumerateSerialPorts((root / "missing").string()), "");
}

// The converters' stable names: only the links, as full paths in name order.
TEST_F(FakeSysClassTty, ListsTheConvertersLinks) {
    // Nothing here creates the targets of the links, so an entry is listed for being a link, not
    // for where it leads. The links are made in reverse of the expected order to show the sorting.
    const fs::path byId = root / "by-id";
    fs::create_directories(byId);
    fs::create_symlink("../../ttyUSB1", byId / "usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
    fs::create_symlink("../../ttyUSB0", byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    std::ofstream(byId / "README") << "no link";
    EXPECT_EQ(SerialPortLinks(byId.string()),
              (std::vector<std::string>{(byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string(),
                                        (byId / "usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0").string()}));
    EXPECT_TRUE(SerialPortLinks((root / "missing").string()).empty());
}

}  // namespace
