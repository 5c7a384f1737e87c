// The program's service parameters: its version, its legal notice and the operating system. Never shown;
// filling them also publishes the version texts to the application and the stored settings.
#pragma once

#include "InvisibleElement.h"

#include <string>

namespace Elements {

class CommonParams : public InvisibleElement {
public:
    CommonParams();
    void InitParameters() override;
    int GetImageIndex() const override { return 20; }
    int GetSelectedImageIndex() const override { return 20; }
    std::string GetKindName() const override;

    // "Linux 6.1.0 x86_64": the kernel's name, release and machine.
    static std::string OperatingSystemText();
};

}  // namespace Elements
