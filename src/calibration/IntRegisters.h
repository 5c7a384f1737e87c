// One-register "int" values of the device, addressed by their name text ("0x00A2"), as the zero
// adjustment reads and writes them.
#pragma once

#include <string>

struct RegisterResult {
    bool failed = false;
    std::string value;      // the value text after a read ("int" of one register: a signed decimal)
    std::string errorText;  // why it failed
};

class IntRegisters {
public:
    virtual ~IntRegisters() = default;
    virtual RegisterResult ReadIntRegister(const std::string& name) = 0;
    virtual RegisterResult WriteIntRegister(const std::string& name, const std::string& value) = 0;
};

// Through the current device link's read and write of one parameter, each on a parameter made for that
// one exchange: logged, and counted towards the stop after five time-outs, like any other.
class DeviceIntRegisters : public IntRegisters {
public:
    RegisterResult ReadIntRegister(const std::string& name) override;
    RegisterResult WriteIntRegister(const std::string& name, const std::string& value) override;
};
