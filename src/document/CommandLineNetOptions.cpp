/*
 * Turns the parsed network options into parameter texts and sets them by name. The document enters
 * them into the device's network branch without the port, while the wrapper at the end includes
 * it.
 */
#include "CommandLineNetOptions.h"

#include "model/ObjectWithParameters.h"
#include "model/Text.h"

int CommandLineNetOptions::Enter(const CommandLineOptions& o, ObjectWithParameters& target, bool withPort) {
    if (!(o.flags & CommandLineOptions::NetworkGiven)) return 0;
    int entered = 0;
    // Counts only the values for which SetValue reports success, so the sum can be lower than the
    // number of options given.
    auto set = [&](const char* name, const std::string& value) { entered += target.SetValue(name, value) ? 1 : 0; };
    if (!o.addr.empty()) set("Addr", o.addr);
    if (o.alen) set("A.Len", Text::Format("%d", o.alen));
    if (o.bps) set("0x0005", Text::Format("%d", o.bps));
    if (o.len) set("Len", Text::Format("%d", o.len));
    if (!o.sbit.empty()) set("Sbit", o.sbit);
    static const char* const kParityTexts[] = {"Четность", "Нечетность", "Отсутствует"};
    // The option counts from 1, so 1 picks index 0, "Четность"; 0 or anything above 3 leaves the
    // parity as it is.
    if (o.parity >= 1 && o.parity <= 3) set("PrtY", kParityTexts[o.parity - 1]);
    if (withPort && !o.port.empty()) set("Port", o.port);
    return entered;
}

bool ApplyCommandLineNetOptions(const CommandLineOptions& options, ObjectWithParameters& portSettings) {
    return CommandLineNetOptions::Enter(options, portSettings, true) > 0;
}
