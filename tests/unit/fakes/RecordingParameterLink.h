// A device link with a device behind it that keeps each parameter's value and attributes by name and
// index, and a log of every read and write as the line would carry it:
//   "r CLB.K:3 a1"            a read of index 3 with the attributes
//   "w CLB.K:3 a1 e0 o1 =17"  a write with the attributes (edit, owner) and the value
//   "w CLB.I =3"              a write of a parameter without index or attributes
//   "r Rd.fF:2"               a polled value's instance (its linear index, though it is not marked indexed)
// A read takes the device's value (or decodes its answer bytes, for a float's raw bytes); a write stores it.
// An exchange scripted to fail ("r CLB.A", "w U.Wgh") sets the error text and returns 2.
#pragma once

#include "model/DeviceLink.h"
#include "model/Parameter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RecordingParameterLink : public DeviceLink {
public:
    struct Entry {
        std::string value;
        std::uint8_t edit = 1;
        std::uint8_t owner = 0;
        std::vector<std::uint8_t> answer;  // read as the device sends it, when not empty
    };

    // A polled value is not marked indexed, yet its instances differ by their linear index.
    static std::string Key(const Parameter& p) {
        return p.m_indexed || p.m_linearIndex != 0 ? p.m_name + ":" + std::to_string(p.m_linearIndex) : p.m_name;
    }

    std::map<std::string, Entry> device;
    std::map<std::string, std::string> failing;  // "r NAME[:i]" or "w NAME[:i]" → the error text
    std::vector<std::string> log;
    std::vector<const Parameter*> handed;  // the objects the exchanges were made on

    bool IsStopRequested() const override { return false; }

    int ReadParameterFromDevice(Parameter& p, bool) override {
        Note(p, "r " + Key(p) + (p.m_attributes ? " a1" : ""));
        if (Fails("r " + Key(p), p)) return 2;
        Entry& entry = device[Key(p)];
        if (!entry.answer.empty()) {
            std::string refusal;
            p.DecodeValue(entry.answer, 3, refusal);
        } else {
            p.m_value = entry.value;
        }
        p.m_editAttr = entry.edit;
        p.m_ownerAttr = entry.owner;
        p.m_errorText.clear();
        return 0;
    }
    int WriteParameterToDevice(Parameter& p, int) override {
        std::string line = "w " + Key(p);
        if (p.m_attributes) line += " a1 e" + std::to_string(p.m_editAttr) + " o" + std::to_string(p.m_ownerAttr);
        Note(p, line + " =" + p.m_value);
        if (Fails("w " + Key(p), p)) return 2;
        Entry& entry = device[Key(p)];
        entry.value = p.m_value;
        if (p.m_attributes) {
            entry.edit = p.m_editAttr;
            entry.owner = p.m_ownerAttr;
        }
        return 0;
    }
    int CompareParameterWithDevice(Parameter&) override { return 0; }
    int ReadWriteParameter(Parameter& p, bool write) override { return write ? WriteParameterToDevice(p, 1) : ReadParameterFromDevice(p, false); }
    void ExchangeLog(const std::string&) override {}
    void AddProgressDone(int) override {}

private:
    void Note(const Parameter& p, const std::string& line) {
        log.push_back(line);
        handed.push_back(&p);
    }
    bool Fails(const std::string& key, Parameter& p) {
        const auto it = failing.find(key);
        if (it == failing.end()) return false;
        p.m_errorText = it->second;
        return true;
    }
};
