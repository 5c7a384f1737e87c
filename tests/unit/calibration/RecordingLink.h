// A device link for the calibration steps: it records every exchange with what it carried (name, index,
// type, register count, value) and answers from a script. Reads of a "float" give the device's raw float
// as a real answer does (a value text that is no number brings none). Safe to use from the voltage thread.
#pragma once

#include "LinkRefusals.h"
#include "model/DeviceLink.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class RecordingLink : public DeviceLink {
public:
    struct Exchange {
        char op;  // 'r' read, 'w' write
        std::string name;
        std::optional<int> index;  // the linear index of an indexed parameter
        std::string type;
        std::string value;  // what a write sent
        int registers = 0;
        bool operator==(const Exchange&) const = default;
    };

    // Error texts of failed exchanges, and the type of a parameter made by name.
    static constexpr const char* kUndecodable = "Не могу раскодировать ответ";
    static constexpr const char* kTimeout = "Таймаут при передаче данных (нет связи)";
    static constexpr const char* kRefused = "Прибор отверг запрос";
    static constexpr const char* kUnknownType = "неизвестен";

    // ---- script ----
    // The exchange fails with this error text (the n-th time and after it; 1 the first time).
    void Fail(char op, const std::string& name, std::string errorText = kUndecodable, int fromTime = 1) {
        std::lock_guard lock(m_lock);
        m_failures[{op, name}] = {std::move(errorText), fromTime};
    }
    // The exchange works again.
    void Heal(char op, const std::string& name) {
        std::lock_guard lock(m_lock);
        m_failures.erase({op, name});
    }
    // What a read gives; several values are given in turn, the last one kept.
    void Answer(const std::string& name, std::vector<std::string> values) {
        std::lock_guard lock(m_lock);
        m_answers[name] = std::deque<std::string>(values.begin(), values.end());
    }

    // ---- record ----
    std::vector<Exchange> Exchanges() const {
        std::lock_guard lock(m_lock);
        return m_exchanges;
    }
    std::vector<Exchange> Writes() const {
        std::vector<Exchange> writes;
        for (const Exchange& e : Exchanges())
            if (e.op == 'w') writes.push_back(e);
        return writes;
    }
    int Count(char op, const std::string& name) const {
        int n = 0;
        for (const Exchange& e : Exchanges()) n += e.op == op && e.name == name;
        return n;
    }
    // Forgets the exchanges; with `script` also the script.
    void Clear(bool script = false) {
        std::lock_guard lock(m_lock);
        m_exchanges.clear();
        m_times.clear();
        if (!script) return;
        m_failures.clear();
        m_answers.clear();
    }

    // ---- DeviceLink ----
    bool IsStopRequested() const override { return false; }
    int ReadParameterFromDevice(Parameter& p, bool /*stopAfterTimeouts*/) override { return Handle('r', p); }
    int WriteParameterToDevice(Parameter& p, int /*mode*/) override { return Handle('w', p); }
    int CompareParameterWithDevice(Parameter&) override { return 0; }
    int ReadWriteParameter(Parameter& p, bool write) override { return Handle(write ? 'w' : 'r', p); }
    void ExchangeLog(const std::string&) override {}
    void AddProgressDone(int) override {}

private:
    int Handle(char op, Parameter& p) {
        std::lock_guard lock(m_lock);
        if (std::string notSent; op == 'w' && LinkRefusals::NotSent(p, notSent)) {
            p.m_errorText = notSent;
            return 2;
        }
        m_exchanges.push_back({op, p.m_name, p.m_indexed ? std::optional<int>(p.m_linearIndex) : std::nullopt, p.m_type,
                               op == 'w' ? p.m_value : std::string(), p.m_registerCount});
        const int time = ++m_times[{op, p.m_name}];
        if (auto f = m_failures.find({op, p.m_name}); f != m_failures.end() && time >= f->second.fromTime) {
            p.m_errorText = f->second.text;
            return 2;
        }
        if (const auto refused = op == 'r' ? LinkRefusals::RefusedRead(p) : std::nullopt) {
            p.m_errorText = *refused;
            return 2;
        }
        p.m_errorText.clear();
        if (op == 'r') {
            if (auto a = m_answers.find(p.m_name); a != m_answers.end() && !a->second.empty()) {
                p.m_value = a->second.front();
                if (a->second.size() > 1) a->second.pop_front();
            }
            // A float answer decodes to a number; any other text (an invalid float) brings none.
            if (const auto number = Text::ParseLeadingDouble(p.m_value); number && Text::EqualsNoCase(p.m_type, "float")) {
                const float value = static_cast<float>(*number);
                std::array<std::uint8_t, 4> raw;
                std::memcpy(raw.data(), &value, raw.size());
                p.SetRawFloat(raw);
            }
        }
        return 0;
    }

    struct Failure {
        std::string text;
        int fromTime;
    };
    mutable std::mutex m_lock;
    std::vector<Exchange> m_exchanges;
    std::map<std::pair<char, std::string>, int> m_times;
    std::map<std::pair<char, std::string>, Failure> m_failures;
    std::map<std::string, std::deque<std::string>> m_answers;
};

inline RecordingLink::Exchange Written(const std::string& name, std::optional<int> index, const std::string& type,
                                      const std::string& value, int registers) {
    return {'w', name, index, type, value, registers};
}
inline RecordingLink::Exchange Read(const std::string& name, std::optional<int> index, const std::string& type,
                                    int registers) {
    return {'r', name, index, type, "", registers};
}

inline std::ostream& operator<<(std::ostream& out, const RecordingLink::Exchange& e) {
    out << e.op << ' ' << e.name;
    if (e.index) out << ':' << *e.index;
    return out << " [" << e.type << '/' << e.registers << "] \"" << e.value << '"';
}
