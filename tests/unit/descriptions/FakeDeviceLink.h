// A device link that records the parameters it is asked for, fails the names it is told to, and sets the
// stop event after a chosen parameter.
#pragma once

#include "model/DeviceLink.h"
#include "model/Parameter.h"

#include <set>
#include <string>
#include <vector>

class FakeDeviceLink : public DeviceLink {
public:
    bool IsStopRequested() const override { return stop; }
    int ReadParameterFromDevice(Parameter& p, bool) override { return Exchange("read", p); }
    int WriteParameterToDevice(Parameter& p, int) override { return Exchange("write", p); }
    int CompareParameterWithDevice(Parameter& p) override { return Exchange("compare", p); }
    int ReadWriteParameter(Parameter& p, bool write) override { return Exchange(write ? "write" : "read", p); }
    void ExchangeLog(const std::string& line) override { log.push_back(line); }
    void AddProgressDone(int count) override { progress += count; }

    bool stop = false;
    std::string stopAfter;        // the stop event is set after this parameter's exchange
    std::set<std::string> fail;   // these parameters fail
    std::vector<std::string> calls;
    std::vector<std::string> log;
    int progress = 0;

private:
    int Exchange(const char* what, Parameter& p) {
        calls.push_back(std::string(what) + " " + p.m_name);
        if (p.m_name == stopAfter) stop = true;
        return fail.count(p.m_name) ? 2 : 0;
    }
};
