// A device link that answers from a script and records every call, for tests of the bulk operations.
//
// Results are scripted per operation and parameter name (default 0, success); the stop event can be set
// while a given parameter is being handled, as the abort button would during that exchange.
#pragma once

#include "model/DeviceLink.h"
#include "model/Parameter.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class FakeDeviceLink : public DeviceLink {
public:
    enum class Op { Read, Write, Compare, Transfer };

    struct Call {
        Op op;
        std::string name;
        int mode = 0;  // write mode; for a read, whether time-outs count; for a transfer, whether it writes
        bool operator==(const Call&) const = default;
    };

    // ---- script ----
    void SetResult(Op op, const std::string& name, int result) { m_results[{op, name}] = result; }
    // The stop event becomes set while this parameter is handled by this operation.
    void StopDuring(Op op, const std::string& name) { m_stopDuring.insert({op, name}); }
    // What a successful read or transfer puts into the parameter, and what a failed one leaves as its error.
    void SetReadValue(const std::string& name, const std::string& value) { m_values[name] = value; }
    void SetErrorText(const std::string& name, const std::string& error) { m_errors[name] = error; }

    // ---- record ----
    std::vector<Call> calls;
    std::vector<std::string> log;
    int progressDone = 0;
    bool stop = false;

    // ---- DeviceLink ----
    bool IsStopRequested() const override { return stop; }

    int ReadParameterFromDevice(Parameter& parameter, bool stopAfterTimeouts) override {
        return Handle(Op::Read, parameter, stopAfterTimeouts ? 1 : 0);
    }
    int WriteParameterToDevice(Parameter& parameter, int mode) override { return Handle(Op::Write, parameter, mode); }
    int CompareParameterWithDevice(Parameter& parameter) override { return Handle(Op::Compare, parameter, 0); }
    int ReadWriteParameter(Parameter& parameter, bool write) override {
        return Handle(Op::Transfer, parameter, write ? 1 : 0);
    }
    void ExchangeLog(const std::string& line) override { log.push_back(line); }
    void AddProgressDone(int count) override { progressDone += count; }

private:
    int Handle(Op op, Parameter& parameter, int mode) {
        calls.push_back({op, parameter.m_name, mode});
        if (m_stopDuring.count({op, parameter.m_name})) stop = true;
        auto it = m_results.find({op, parameter.m_name});
        int result = it == m_results.end() ? 0 : it->second;
        bool reads = op == Op::Read || (op == Op::Transfer && mode == 0);
        if (result == 0 && reads) {
            if (auto v = m_values.find(parameter.m_name); v != m_values.end()) parameter.m_value = v->second;
            parameter.m_errorText.clear();
        } else if (result != 0) {
            if (auto e = m_errors.find(parameter.m_name); e != m_errors.end()) parameter.m_errorText = e->second;
        }
        return result;
    }

    std::map<std::pair<Op, std::string>, int> m_results;
    std::set<std::pair<Op, std::string>> m_stopDuring;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::string> m_errors;
};
