// The serial ports of the system: the devices of /sys/class/tty that have a driver.
#pragma once

#include <string>
#include <vector>

// The names of the serial ports ("ttyS0", "ttyUSB0", ...) joined by ":", in natural order; empty when
// there is none. A port is a tty device with a driver; a serial-core placeholder without a UART behind it
// (type 0) is left out. `sysClassTty` is for tests.
std::string EnumerateSerialPorts(const std::string& sysClassTty = "/sys/class/tty");

// The stable names udev gives the serial converters plugged in (links in /dev/serial/by-id, one per
// converter, named by its maker and serial number), as full paths in name order; none when the folder is
// missing. `folder` is for tests.
std::vector<std::string> SerialPortLinks(const std::string& folder = "/dev/serial/by-id");
