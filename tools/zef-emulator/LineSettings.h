// The network settings a device works with: the address it answers and the frame format it hears.
#pragma once

#include <string>

#include "NumberText.h"

namespace ZefEmulator {

struct LineSettings {
    int address = 16;
    int baud = 9600;
    int stopBits = 1;

    bool operator==(const LineSettings&) const = default;

    std::string Describe() const {
        return "address " + Decimal(address) + ", " + Decimal(baud) + " baud, " +
               Decimal(stopBits) + (stopBits == 1 ? " stop bit" : " stop bits");
    }
};

}  // namespace ZefEmulator
