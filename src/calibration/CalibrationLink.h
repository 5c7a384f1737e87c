// The device link as the calibration wizards use it: one read (time-outs not counted towards the stop) or
// one write of a parameter, counted done only when the device accepted it. An exception answer, an answer
// from another address or with a bad CRC fails like silence does, whatever text the link gave it, so no
// step moves on after a command the device never took; an exception answer is told as the device's
// refusal.
#pragma once

#include <optional>
#include <string>

class DeviceLink;
class DocumentAccess;
class Parameter;

// A command or value made by name for one exchange: a float takes two registers, everything else one.
struct CommandParameter {
    std::string name;
    std::string type;  // empty: the type of a parameter made by name ("неизвестен")
    std::string value;
    std::optional<int> index;  // addressed with this linear index; none: not indexed
};

// Gives a parameter made by name (`parameter`, made with the command's name) the command's type, value and
// index, and the register count the device takes it in. A parameter made by name has no register count of
// its own: read as zero registers or written as a float into one, nothing usable would reach the device.
// Every command and value that the calibrations make by name is shaped here.
void ShapeCommand(Parameter& parameter, const CommandParameter& command);

struct ExchangeOutcome {
    bool done = false;
    std::string value;      // the value text after the exchange
    std::string errorText;  // why it failed
    std::optional<float> rawFloat;  // what a "float" answer held
};

class CalibrationLink {
public:
    // Null: there is no device link and every exchange fails.
    explicit CalibrationLink(DeviceLink* link) : m_link(link) {}

    // On the parameter itself (its value and error text change as the exchange leaves them).
    bool Read(Parameter& parameter) const;
    bool Write(Parameter& parameter) const;
    ExchangeOutcome Read(const CommandParameter& command) const;
    ExchangeOutcome Write(const CommandParameter& command) const;

    // A parameter of the polled-values tree read as the polling thread reads it, on a copy: the
    // user-interface thread shows and updates the tree's parameter meanwhile.
    ExchangeOutcome ReadPolled(const Parameter& polled) const;
    // The parameter of that name in the document's polled-values tree (the lowest linear index), read so and taken as "%i"
    // reads it (the status words); nothing when there is none or the read failed.
    std::optional<long long> ReadPolledInt(const DocumentAccess* document, const char* name) const;

    // The value of the last read of a "float" parameter, as the device sent it; nothing for another type
    // or when that read brought no float.
    static std::optional<float> RawFloat(const Parameter& parameter);

private:
    bool Exchange(Parameter& parameter, bool write) const;
    static ExchangeOutcome OutcomeOf(bool done, const Parameter& parameter);

    DeviceLink* m_link;
};
