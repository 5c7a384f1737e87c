// The device's RS-485 network settings as parameters (baud rate, data bits, parity, stop bits, address),
// and the checks that refuse forbidden combinations when the device's network parameters are edited.
#pragma once

#include "InvisibleElement.h"

#include <string>

namespace Elements {

class NetRS485 : public InvisibleElement {
public:
    static const RuntimeClass classNetRS485;  // schema 3

    NetRS485();

    const RuntimeClass& GetRuntimeClass() const override { return classNetRS485; }

    // The five parameters, each editable and "Нет данных" until set.
    void InitParameters() override;

    int GetImageIndex() const override { return 4; }
    int GetSelectedImageIndex() const override { return 4; }
    std::string GetKindName() const override;

    // Whether `newText` may become the value of `name` ("Addr", "A.Len", "Prot"; other names pass) in an
    // element holding the device's network parameters. Only reads the element.
    static bool CheckAddressSettings(const ObjectWithParameters& element, const std::string& name,
                                     const std::string& newText);
    // The same for "PrtY", "LEn" and "Sbit": no parity with 7 data bits and 1 stop bit, and a parity with
    // 8 data bits and 2 stop bits are refused.
    static bool CheckFrameSettings(const ObjectWithParameters& element, const std::string& name,
                                   const std::string& newText);

protected:
    // Sets the name without creating parameters (the owner calls InitParameters).
    explicit NetRS485(const std::string& name);
};

}  // namespace Elements
