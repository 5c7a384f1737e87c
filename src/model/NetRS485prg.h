// The program's own port settings: the device's five network parameters plus the serial port and the
// protocol. Filled from the stored settings when initialised, written back when destroyed.
//
// The port is a Linux device name ("ttyUSB0") or a path ("/dev/pts/3"). It is stored as "port_name";
// "port_number" keeps the old numbering for ttyS ports (n for ttyS(n-1), as COMn was) and is read when no
// name is stored.
#pragma once

#include "NetRS485.h"

namespace Elements {

class NetRS485prg : public NetRS485 {
public:
    static const RuntimeClass classNetRS485prg;  // schema 3

    NetRS485prg();
    // Saves the settings (only when the element was initialised).
    ~NetRS485prg() override;

    const RuntimeClass& GetRuntimeClass() const override { return classNetRS485prg; }

    // The five parameters with the stored values, then "Port" and "Prot"; no change flags.
    void InitParameters() override;

    // A stored record never overrides the settings of this computer: loading it keeps the values.
    bool KeepsValuesOnLoad() const override { return true; }

    int GetImageIndex() const override { return 19; }
    int GetSelectedImageIndex() const override { return 19; }

    void SaveSettings() const;

    // The parity item's stored code: 3 none, 1 even, 4 odd (the serial port's parity indexes).
    static constexpr std::uint32_t kParityNone = 3;
    static constexpr std::uint32_t kParityEven = 1;
    static constexpr std::uint32_t kParityOdd = 4;
    // The port's parity index of a "PrtY" value of this element; -1 for a text that is none of its items.
    int ParityIndex() const;
};

}  // namespace Elements
