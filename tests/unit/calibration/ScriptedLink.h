// A device link for the wizards' tests, safe from any thread (the wizards' polling threads read through
// it): it records every read and write that reaches the line with what the parameter held, answers reads
// from a script per parameter name, fails the exchanges it is told to fail and those the real link refuses
// (LinkRefusals), and can hold a read on the line until the test lets it go or the port's abort event is
// set.
#pragma once

#include "LinkRefusals.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "platform/Event.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class ScriptedLink : public DeviceLink {
public:
    struct Exchange {
        char op;  // 'r' read, 'w' write
        std::string name;
        std::string type;
        std::string value;  // a write's value text
        int registers = 0;
        bool operator==(const Exchange&) const = default;
    };

    static constexpr const char* kTimeoutText = "Таймаут при передаче данных (нет связи)";

    // What the next reads of `name` bring, in order; the last one stays.
    void Answer(const std::string& name, std::vector<std::string> values) {
        std::lock_guard hold(m_lock);
        m_answers[Key(name)] = std::deque<std::string>(values.begin(), values.end());
    }
    // Exchanges of `name` ('r' or 'w') fail with this error text until told otherwise; empty: they work.
    void Fail(char op, const std::string& name, std::string errorText = kTimeoutText) {
        std::lock_guard hold(m_lock);
        if (errorText.empty())
            m_failures.erase({op, Key(name)});
        else
            m_failures[{op, Key(name)}] = std::move(errorText);
    }
    // What a write of `name` leaves as the parameter's value text, as an echo of the request taken for a
    // value would.
    void EchoOnWrite(const std::string& name, std::string value) {
        std::lock_guard hold(m_lock);
        m_echoes[Key(name)] = std::move(value);
    }
    // The next read of `name` stays on the line until Release or until `abort` is set; then it fails as
    // an aborted transfer would.
    void HoldNextRead(const std::string& name, Waitable* abort = nullptr) {
        std::lock_guard hold(m_lock);
        m_held = Key(name);
        m_abort = abort;
        m_released = false;
    }
    void Release() {
        std::lock_guard hold(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    bool IsHolding() const {
        std::lock_guard hold(m_lock);
        return m_holding;
    }

    std::vector<Exchange> Exchanges() const {
        std::lock_guard hold(m_lock);
        return m_exchanges;
    }
    std::vector<Exchange> Writes() const { return Only('w'); }
    std::vector<Exchange> Reads() const { return Only('r'); }
    int ReadsOf(const std::string& name) const {
        int count = 0;
        for (const Exchange& e : Reads()) count += Key(e.name) == Key(name);
        return count;
    }
    void Forget() {
        std::lock_guard hold(m_lock);
        m_exchanges.clear();
    }
    // Reads with the time-out count on, which the wizards never ask for.
    int countedReads = 0;

    // ---- DeviceLink ----
    bool IsStopRequested() const override { return false; }
    int ReadParameterFromDevice(Parameter& parameter, bool stopAfterTimeouts) override {
        std::unique_lock hold(m_lock);
        if (stopAfterTimeouts) ++countedReads;
        m_exchanges.push_back({'r', parameter.m_name, parameter.m_type, {}, parameter.m_registerCount});
        if (m_held == Key(parameter.m_name)) {
            m_held.clear();
            m_holding = true;
            while (!m_released && !(m_abort && IsSet(*m_abort)))
                m_changed.wait_for(hold, std::chrono::milliseconds(5));
            m_holding = false;
            if (!m_released) return Failed(parameter, "aborted", -1);
        }
        if (auto f = m_failures.find({'r', Key(parameter.m_name)}); f != m_failures.end())
            return Failed(parameter, f->second, 2);
        if (const auto refused = LinkRefusals::RefusedRead(parameter)) return Failed(parameter, *refused, 2);
        auto a = m_answers.find(Key(parameter.m_name));
        if (a != m_answers.end() && !a->second.empty()) {
            parameter.m_value = a->second.front();
            if (a->second.size() > 1) a->second.pop_front();
        }
        parameter.m_errorText.clear();
        return 0;
    }
    int WriteParameterToDevice(Parameter& parameter, int mode) override {
        std::lock_guard hold(m_lock);
        if (std::string notSent; mode >= 0 && LinkRefusals::NotSent(parameter, notSent)) return Failed(parameter, notSent, 2);
        m_exchanges.push_back({'w', parameter.m_name, parameter.m_type, mode < 0 ? parameter.m_initialValue : parameter.m_value,
                               parameter.m_registerCount});
        if (auto f = m_failures.find({'w', Key(parameter.m_name)}); f != m_failures.end())
            return Failed(parameter, f->second, 2);
        if (auto e = m_echoes.find(Key(parameter.m_name)); e != m_echoes.end()) parameter.m_value = e->second;
        parameter.m_errorText.clear();
        return 0;
    }
    int CompareParameterWithDevice(Parameter&) override { return 0; }
    int ReadWriteParameter(Parameter& parameter, bool write) override {
        return write ? WriteParameterToDevice(parameter, 1) : ReadParameterFromDevice(parameter, false);
    }
    void ExchangeLog(const std::string&) override {}
    void AddProgressDone(int) override {}

private:
    static std::string Key(const std::string& name) {
        std::string key = name;
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return key;
    }
    static bool IsSet(Waitable& waitable) { return WaitAny({&waitable}, 0) == 0; }
    static int Failed(Parameter& parameter, const std::string& text, int result) {
        parameter.m_errorText = text;
        return result;
    }
    std::vector<Exchange> Only(char op) const {
        std::vector<Exchange> only;
        for (const Exchange& e : Exchanges())
            if (e.op == op) only.push_back(e);
        return only;
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Exchange> m_exchanges;
    std::map<std::string, std::deque<std::string>> m_answers;
    std::map<std::pair<char, std::string>, std::string> m_failures;
    std::map<std::string, std::string> m_echoes;
    std::string m_held;
    Waitable* m_abort = nullptr;
    bool m_released = false;
    bool m_holding = false;
};

inline std::ostream& operator<<(std::ostream& out, const ScriptedLink::Exchange& e) {
    out << e.op << ' ' << e.name;
    if (e.op == 'w') out << " [" << e.type << "/" << e.registers << "] = '" << e.value << "'";
    return out;
}
