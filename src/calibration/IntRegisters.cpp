#include "IntRegisters.h"

#include "link/Device.h"
#include "link/DeviceOperations.h"
#include "model/Parameter.h"

namespace {

// The device operations do nothing and report success without a device link; here that must not pass
// for a value read or written.
constexpr const char* kNoDeviceLink = "Ошибка открытия порта";

// The register number comes from the name when the parameter is exchanged.
void MakeOneRegister(Parameter& p) {
    p.m_type = "int";
    p.m_registerCount = 1;
    p.m_indexed = 0;
}

}  // namespace

RegisterResult DeviceIntRegisters::ReadIntRegister(const std::string& name) {
    if (!g_device.load()) return {true, {}, kNoDeviceLink};
    Parameter p(name);
    MakeOneRegister(p);
    const int result = ReadParameterFromDevice(&p, true);
    return {result != 0, p.m_value, p.m_errorText};
}

RegisterResult DeviceIntRegisters::WriteIntRegister(const std::string& name, const std::string& value) {
    if (!g_device.load()) return {true, {}, kNoDeviceLink};
    Parameter p(name);
    MakeOneRegister(p);
    p.m_value = value;
    const int result = WriteParameterToDevice(&p, 1);
    return {result != 0, p.m_value, p.m_errorText};
}
