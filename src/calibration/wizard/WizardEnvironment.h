// What a wizard works with: the device link its reads and writes go through, the document whose trees hold
// the device's parameters, the port's abort event (which also ends its polling), and the clock of its time
// limits. The application gives the current device link and its document; tests give fakes.
#pragma once

#include "WizardClock.h"

class DeviceLink;
class DocumentAccess;
class Waitable;

namespace Wizard {

struct Environment {
    DeviceLink& link;
    DocumentAccess* document = nullptr;
    Waitable* portAbort = nullptr;
    const Clock* clock = &SteadyClock::Instance();
};

}  // namespace Wizard
