// The network options of the command line ("addr", "alen", "bps", "len", "sbit", "prty", "port"),
// entered by parameter name into a container of network parameters.
#pragma once

#include "model/CommandLineOptions.h"

class ObjectWithParameters;

namespace CommandLineNetOptions {

// Sets, in this order, "Addr", "A.Len", "0x0005", "Len", "Sbit", "PrtY" and, with `withPort`, "Port" to
// the given options' values (names compared without regard to case; a name the container does not hold
// is skipped). Nothing unless the options carry network settings. Returns how many values were entered.
int Enter(const CommandLineOptions& options, ObjectWithParameters& target, bool withPort);

}  // namespace CommandLineNetOptions

// The program's own port settings take every network option, the port too. True when at least one was
// entered: the caller then reopens the port with the new settings.
bool ApplyCommandLineNetOptions(const CommandLineOptions& options, ObjectWithParameters& portSettings);
