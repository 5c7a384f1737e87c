// What the device answers to each command of the maker's ASCII protocol: a course of answers per
// command id, taken in turn by successive requests for that id, its last answer repeating. So a test can
// script a command that answers "busy" twice and then "done", a store the device refuses, or answers of
// any length.
//
// A course is given as "KEY=ANSWER[,ANSWER...]". KEY is the command id, decimal or 0x-hexadecimal, and
// may be narrowed to the requests of one shape: "ID/r" the reads (request flag set), "ID/w" the writes,
// "ID/r2" the reads with two data bytes, and so on. Commands that share an id (the calibration commands
// do) are told apart so; a request takes the narrowest course that fits it. Each ANSWER is one of:
//   hex bytes (up to 15, "" for none)  the answer with that data
//   echo                               the answer with the request's data
//   err:HH                             the network-error answer "n.Err" with error code HH (hexadecimal)
//   none                               no answer at all
// and may end in "*N" for N answers of the same kind in a row ("0000*11": eleven polls without a flag).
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
    // The answer to the next request for `command` of this shape.
    KesmarReply Next(uint16_t command, bool requestFlag, size_t dataLength);

private:
    // Which requests of a command a course answers; an unset field takes any.
    struct Shape {
        uint16_t command = 0;
        std::optional<bool> requestFlag;
        std::optional<size_t> dataLength;
        auto operator<=>(const Shape&) const = default;
    };
    struct Course {
        std::vector<KesmarReply> answers;
        size_t next = 0;
    };
    static std::optional<Shape> ParseShape(std::string_view text);
    std::map<Shape, Course> m_courses;
};

}  // namespace ZefEmulator
