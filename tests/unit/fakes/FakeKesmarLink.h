// A link of the maker's ASCII protocol that answers from courses written as the emulator's --command
// options ("0x000C/r0=0000*2,8000": the state reads answer 00 00 twice, then 80 00 for ever) and records
// every request and every change of the read time-out, in order.
//
// An answer is hex data or "none" (no answer: the exchange fails with the time-out text). A request without
// a course gets "n.Err". The log has "w000C 01 02" for a write of two data bytes, "r000C" for a read
// without data, "timeout 300" and "timeout back".
#pragma once

#include "calibration/input/KesmarLink.h"

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

// Both sides of the link are open to the test: alive and readTimeoutConstant can be set or read
// directly, and log keeps requests and time-out changes in a single sequence, so their relative
// order can be checked.
class FakeKesmarLink : public InputCalibration::KesmarLink {
public:
    static constexpr const char* kNoAnswer = "Таймаут при передаче данных (нет связи)";
    static constexpr const char* kUnknown = "Программе неизвестна запрошенная функция";

    FakeKesmarLink() = default;
    explicit FakeKesmarLink(const std::vector<std::string>& courses) {
        for (const std::string& c : courses) AddCourse(c);
    }

    // For "0x000C/r0=0000*2,8000" the key gives command 0x0C, read 1 and length 0, and the answers
    // become 00 00, 00 00, 80 00. The text must be well formed: std::stoul and std::stoi throw
    // where they find no number.
    void AddCourse(const std::string& course) {
        const auto equals = course.find('=');
        const std::string key = course.substr(0, equals);
        // Without a slash the whole key is the command, and -1 leaves direction and length open.
        Shape shape{static_cast<std::uint16_t>(std::stoul(key.substr(0, key.find('/')), nullptr, 16)), -1, -1};
        if (const auto slash = key.find('/'); slash != std::string::npos) {
            shape.read = key[slash + 1] == 'r';
            // "/r" alone fixes the direction but matches any data length.
            if (key.size() > slash + 2) shape.length = std::stoi(key.substr(slash + 2));
        }
        std::vector<Answer> answers;
        std::string rest = course.substr(equals + 1);
        // The loop leaves only after storing an item, so a course has at least one answer unless
        // its repeat count is 0; Next relies on there being one.
        while (true) {
            const auto comma = rest.find(',');
            std::string text = rest.substr(0, comma);
            int times = 1;
            if (const auto star = text.find('*'); star != std::string::npos) {
                times = std::stoi(text.substr(star + 1));
                text = text.substr(0, star);
            }
            Answer answer;
            // "none" leaves the optional empty, while an empty text still makes an answer, one of
            // zero bytes.
            if (text != "none") {
                answer.emplace();
                for (std::size_t i = 0; i + 1 < text.size(); i += 2)
                    answer->push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
            }
            answers.insert(answers.end(), times, answer);
            if (comma == std::string::npos) break;
            rest = rest.substr(comma + 1);
        }
        // A second course for the same shape replaces the first and starts at its own first
        // answer.
        m_courses[shape] = {answers, 0};
    }

    // The requests alone, without the time-out changes.
    std::vector<std::string> Requests() const {
        std::vector<std::string> requests;
        // The first letter is enough, as the time-out lines begin with 't'.
        for (const std::string& line : log)
            if (line[0] == 'r' || line[0] == 'w') requests.push_back(line);
        return requests;
    }

    std::vector<std::string> log;
    bool alive = true;
    std::uint32_t readTimeoutConstant = 100;

    bool IsAlive() const override { return alive; }

    bool Exchange(bool read, std::uint16_t commandId, std::span<const std::uint8_t> data,
                  std::vector<std::uint8_t>& answer, std::string& errorText) override {
        // A request made after alive was cleared is a mistake of the calling code, so it ends in
        // an exception instead of an ordinary failed exchange.
        if (!alive) throw std::logic_error("a request after the link has gone");
        // Room for the longest piece, a letter and four hex digits with the closing zero: 6 bytes.
        char text[8];
        std::snprintf(text, sizeof text, "%c%04X", read ? 'r' : 'w', unsigned{commandId});
        std::string line = text;
        for (std::uint8_t b : data) {
            std::snprintf(text, sizeof text, " %02X", unsigned{b});
            line += text;
        }
        // Logged before an answer is looked up, so requests that fail are recorded too.
        log.push_back(line);
        answer.clear();
        errorText.clear();
        // The number of data bytes is part of the lookup: a write of 01 02 asks for length 2.
        const Answer* next = Next({commandId, read ? 1 : 0, static_cast<int>(data.size())});
        if (!next) {
            errorText = kUnknown;
            return false;
        }
        // The pointer tells whether a course exists; the optional behind it tells whether the
        // course answers or stays silent.
        if (!*next) {
            errorText = kNoAnswer;
            return false;
        }
        answer = **next;
        return true;
    }
    void SetReadTimeoutConstant(std::uint32_t ms) override {
        log.push_back("timeout " + std::to_string(ms));
        readTimeoutConstant = ms;
    }
    void RestoreReadTimeout() override {
        log.push_back("timeout back");
        readTimeoutConstant = 100;
    }

private:
    using Answer = std::optional<std::vector<std::uint8_t>>;
    // Key of the courses. In read, 1 is a read and 0 a write.
    struct Shape {
        std::uint16_t command;
        int read;    // -1 any
        int length;  // -1 any
        bool operator<(const Shape& o) const {
            return std::tie(command, read, length) < std::tie(o.command, o.read, o.length);
        }
    };
    struct Answers {
        std::vector<Answer> answers;
        // Index of the answer to give next; it stops at the last one.
        std::size_t next = 0;
    };

    const Answer* Next(const Shape& request) {
        // Goes from the narrowest shape to the widest: exact, then any length, then any direction.
        // A course for "/r0" therefore wins over one for the bare command.
        for (const Shape& shape : {request, Shape{request.command, request.read, -1}, Shape{request.command, -1, -1}}) {
            auto found = m_courses.find(shape);
            if (found == m_courses.end()) continue;
            Answers& course = found->second;
            const Answer* answer = &course.answers[course.next];
            // The index stays on the last answer, which then repeats without end: three answers
            // are given as 0, 1, 2, 2 and so on.
            if (course.next + 1 < course.answers.size()) ++course.next;
            return answer;
        }
        return nullptr;
    }

    std::map<Shape, Answers> m_courses;
};
