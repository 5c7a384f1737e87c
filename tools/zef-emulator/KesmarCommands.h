// What the device answers to each command of the maker's ASCII protocol: a course of answers per
// command id, taken in turn by successive requests for that id, its last answer repeating. So a test can
// script a command that answers "busy" twice and then "done", a store the device refuses, or answers of
// any length.
//
// A course is given as "ID=ANSWER[,ANSWER...]", ID decimal or 0x-hexadecimal, each ANSWER one of:
//   hex bytes (up to 15, "" for none)  the answer with that data
//   echo                               the answer with the request's data
//   err:HH                             the network-error answer "n.Err" with error code HH (hexadecimal)
//   none                               no answer at all
// A command without a course gets "n.Err" with code 0x44 (the device does not know the function);
// command 0x8403 is never answered unless a course says otherwise.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZefEmulator {

struct KesmarReply {
    enum class Kind { Data, Echo, NetworkError, None };
    Kind kind = Kind::None;
    std::vector<uint8_t> data;  // Data
    uint8_t code = 0;           // NetworkError
};

class KesmarCommands {
public:
    static constexpr uint8_t kUnknownFunction = 0x44;

    // Adds (or replaces) the course of one command; false with a message when the text is no course.
    bool Add(std::string_view course, std::string& error);
    // The answer to the next request for `command`.
    KesmarReply Next(uint16_t command);

private:
    struct Course {
        std::vector<KesmarReply> answers;
        size_t next = 0;
    };
    std::map<uint16_t, Course> m_courses;
};

}  // namespace ZefEmulator
