/*
 * Turns the text of a command course into a list of replies and hands them out one per matching
 * request. Add splits the text at '=' and at the commas, has ParseShape build the key and
 * RepeatedAnswer the replies, and stores the course only when all of it has parsed. Next finds the
 * course for a request and moves its position forward. A stored course holds at least one reply,
 * which lets Next index it without a check.
 */
#include "KesmarCommands.h"

#include "KesmarCodec.h"
#include "NumberText.h"

#include <utility>

namespace ZefEmulator {

namespace {

// One to four digits are taken, so the value is at most 0xFFFF and CommandId can narrow it to 16
// bits without loss.
std::optional<unsigned> HexNumber(std::string_view text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + unsigned(digit);
    }
    return value;
}

std::optional<uint16_t> CommandId(std::string_view text) {
    std::optional<unsigned> value;
    // "0x0101" and "257" name the same id. A bare "0x" is too short for this branch and fails as a
    // decimal, since ParseNumber must use up the whole text.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        value = HexNumber(text.substr(2));
    } else if (const auto decimal = ParseNumber<unsigned>(text); decimal && *decimal <= 0xFFFF) {
        value = *decimal;
    }
    if (!value) return std::nullopt;
    return uint16_t(*value);
}

// The longest course an option may write out: more answers than any scripted run asks for.
constexpr unsigned kMaxRepeat = 1000;

std::optional<KesmarReply> Answer(std::string_view text) {
    KesmarReply reply;
    if (text == "echo") {
        reply.kind = KesmarReply::Kind::Echo;
        return reply;
    }
    if (text == "none") return reply;
    if (text.substr(0, 4) == "err:") {
        const auto code = HexNumber(text.substr(4));
        if (!code || *code > 0xFF) return std::nullopt;
        reply.kind = KesmarReply::Kind::NetworkError;
        reply.code = uint8_t(*code);
        return reply;
    }
    // Two digits make a byte, so "5AFF" becomes 0x5A, 0xFF. Empty text passes too and gives a Data
    // reply without bytes, which is still an answer, unlike "none".
    if (text.size() % 2 != 0 || text.size() / 2 > KesmarCodec::kMaxData) return std::nullopt;
    reply.kind = KesmarReply::Kind::Data;
    for (size_t i = 0; i < text.size(); i += 2) {
        const auto byte = HexNumber(text.substr(i, 2));
        if (!byte) return std::nullopt;
        reply.data.push_back(uint8_t(*byte));
    }
    return reply;
}

// "ANSWER" once, or "ANSWER*N" N times.
std::optional<std::pair<KesmarReply, unsigned>> RepeatedAnswer(std::string_view text) {
    unsigned times = 1;
    // "0000*11" splits into the answer "0000" and the count 11. A count of zero is refused, as it
    // would add no reply and could leave a course empty.
    if (const auto star = text.rfind('*'); star != std::string_view::npos) {
        const auto count = ParseNumber<unsigned>(text.substr(star + 1));
        if (!count || *count == 0 || *count > kMaxRepeat) return std::nullopt;
        times = *count;
        text = text.substr(0, star);
    }
    const auto answer = Answer(text);
    if (!answer) return std::nullopt;
    return std::make_pair(*answer, times);
}

}  // namespace

// "0x0101/r2" gives id 257, request flag true and length 2. Without a slash both optional fields
// stay unset, and a slash with no letter after it is refused.
std::optional<KesmarCommands::Shape> KesmarCommands::ParseShape(std::string_view text) {
    const auto slash = text.find('/');
    const auto id = CommandId(text.substr(0, slash));
    if (!id) return std::nullopt;
    Shape shape{*id, std::nullopt, std::nullopt};
    if (slash == std::string_view::npos) return shape;
    const std::string_view rest = text.substr(slash + 1);
    if (rest.empty() || (rest[0] != 'r' && rest[0] != 'w')) return std::nullopt;
    shape.requestFlag = rest[0] == 'r';
    if (rest.size() > 1) {
        const auto length = ParseNumber<size_t>(rest.substr(1));
        if (!length || *length > KesmarCodec::kMaxData) return std::nullopt;
        shape.dataLength = *length;
    }
    return shape;
}

bool KesmarCommands::Add(std::string_view course, std::string& error) {
    const auto equals = course.find('=');
    const auto shape = equals == std::string_view::npos ? std::nullopt : ParseShape(course.substr(0, equals));
    if (!shape) {
        error = "a command course is ID[/r|/w[LENGTH]]=ANSWER[,ANSWER...]: " + std::string(course);
        return false;
    }
    Course parsed;
    std::string_view rest = course.substr(equals + 1);
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view text = rest.substr(0, comma);
        const auto answer = RepeatedAnswer(text);
        if (!answer) {
            error = "not an answer (hex data of up to 15 bytes, echo, err:HH or none, each may end in *N): " +
                    std::string(text);
            return false;
        }
        parsed.answers.insert(parsed.answers.end(), answer->second, answer->first);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    // Reached only when every answer was valid, so a refused text leaves the earlier course in
    // place. Replacing a course of the same shape also starts it again at its first answer.
    m_courses[*shape] = std::move(parsed);
    return true;
}

KesmarReply KesmarCommands::Next(uint16_t command, bool requestFlag, size_t dataLength) {
    // From narrowest to widest: flag and length, flag alone, then the bare id. ParseShape cannot
    // set a length without a flag, so these three keys cover every stored shape.
    auto found = m_courses.find({command, requestFlag, dataLength});
    if (found == m_courses.end()) found = m_courses.find({command, requestFlag, std::nullopt});
    if (found == m_courses.end()) found = m_courses.find({command, std::nullopt, std::nullopt});
    if (found == m_courses.end()) {
        KesmarReply reply;
        if (command != KesmarCodec::kNoAnswer) {
            reply.kind = KesmarReply::Kind::NetworkError;
            reply.code = kUnknownFunction;
        }
        return reply;
    }
    Course& course = found->second;
    const KesmarReply& reply = course.answers[course.next];
    // The position stops at the last reply: a course "01,02" answers 01, 02, 02 and so on.
    if (course.next + 1 < course.answers.size()) ++course.next;
    return reply;
}

}  // namespace ZefEmulator
