/*
 * Builds the list of ports from several sources and keeps the typed ones as a single stored
 * string, joined by line breaks. AddOnce drops empty and repeated names, so the order of the calls
 * decides the order of the list. RememberTypedPort rewrites the whole string, starting from what
 * TypedPorts reads back.
 */
#include "PortChoices.h"

#include "model/Registry.h"
#include "model/Text.h"
#include "platform/SerialPorts.h"

#include <algorithm>

namespace PreStart {

namespace {

constexpr const char* kTypedPortsName = "typed_ports";
// Paths hold no line break that anybody types.
constexpr char kSeparator = '\n';

// The first occurrence keeps its place; a later one is ignored.
void AddOnce(std::vector<std::string>& list, const std::string& port) {
    if (!port.empty() && std::find(list.begin(), list.end(), port) == list.end()) list.push_back(port);
}

// The ports found without anybody typing them.
std::vector<std::string> FoundPorts(const PortSources& sources) {
    std::vector<std::string> found = Text::SplitNonEmpty(EnumerateSerialPorts(sources.sysClassTty), ':');
    for (const std::string& link : SerialPortLinks(sources.links)) AddOnce(found, link);
    return found;
}

}  // namespace

std::vector<std::string> TypedPorts() {
    std::string stored;
    RegReadProgramString(kTypedPortsName, stored, "");
    return Text::SplitNonEmpty(stored, kSeparator);
}

std::vector<std::string> PortChoices(const std::string& inUse, const PortSources& sources) {
    std::vector<std::string> choices;
    AddOnce(choices, inUse);
    for (const std::string& port : FoundPorts(sources)) AddOnce(choices, port);
    for (const std::string& port : TypedPorts()) AddOnce(choices, port);
    return choices;
}

void RememberTypedPort(const std::string& port, const PortSources& sources) {
    const std::vector<std::string> found = FoundPorts(sources);
    if (port.empty() || std::find(found.begin(), found.end(), port) != found.end()) return;
    // The new port goes in first, so retyping an old one moves it to the front: with A, B, C
    // stored, B gives B, A, C. When the list is full, the oldest fall off the end.
    std::vector<std::string> typed{port};
    for (const std::string& earlier : TypedPorts())
        if (typed.size() < kTypedPortsKept) AddOnce(typed, earlier);
    std::string stored;
    for (const std::string& p : typed) stored += (stored.empty() ? "" : std::string(1, kSeparator)) + p;
    RegWriteProgramString(kTypedPortsName, stored);
}

}  // namespace PreStart
