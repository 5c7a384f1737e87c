/*
 * Builds the answer line for one request in stages, each of which can be spoiled by a fault. A
 * reply is chosen, turned into a frame, encoded to binary with its CRC and then to line letters.
 * Each fault acts at the stage where it damages just its own part, so the order of the steps
 * matters.
 */
#include "KesmarResponder.h"

namespace ZefEmulator {

KesmarResponder::KesmarResponder(int addressBits, KesmarCommands commands)
    : m_addressLimit(addressBits == 11 ? 2048 : 256), m_codec(addressBits), m_commands(std::move(commands)) {}

std::vector<uint8_t> KesmarResponder::Answer(const KesmarFrame& request, Fault fault, int errorCode,
                                             std::string& note, std::string& answerNote) {
    // Commands that share an id differ only in the request flag and the data they carry.
    note = (request.requestFlag ? "read " : "write ") + KesmarCodec::Describe(request);
    KesmarReply reply;
    if (fault == Fault::Exception) {
        reply.kind = KesmarReply::Kind::NetworkError;
        reply.code = uint8_t(errorCode);
        answerNote = "fault exception";
    } else {
        reply = m_commands.Next(request.command, request.requestFlag, request.data.size());
    }
    KesmarFrame answer{request.address, false, request.command, {}};
    switch (reply.kind) {
        // Leaves before the faults below are applied, so an unanswered command stays silent under
        // them.
        case KesmarReply::Kind::None: note += "; not answered"; return {};
        case KesmarReply::Kind::Data: answer.data = reply.data; break;
        case KesmarReply::Kind::Echo: answer.data = request.data; break;
        case KesmarReply::Kind::NetworkError:
            answer.command = KesmarCodec::kNetworkError;
            answer.data = {reply.code};
            break;
    }

    // Kept apart from the data so Short can make them disagree: two data bytes go out under a
    // claimed three, while a full fifteen lose one and keep the claim of fifteen.
    size_t lengthField = answer.data.size();
    switch (fault) {
        case Fault::OtherAddress:
            answer.address = (answer.address + 1) % m_addressLimit;
            answerNote = "fault other-address";
            break;
        case Fault::Short:
            // Fewer bytes than the header names, under a CRC that matches them.
            if (lengthField < KesmarCodec::kMaxData) ++lengthField;
            else answer.data.pop_back();
            answerNote = "fault short";
            break;
        default: break;
    }
    const std::string described = KesmarCodec::Describe(answer);
    answerNote = answerNote.empty() ? described : described + "; " + answerNote;
    std::vector<uint8_t> binary = m_codec.Binary(answer, lengthField);
    if (fault == Fault::BadCrc) {
        // Flipping bits of the last CRC byte with a nonzero mask always changes it; done before
        // Line, so the letters themselves stay valid.
        binary.back() ^= 0x5A;
        answerNote = "fault bad-crc";
    }
    std::vector<uint8_t> line = KesmarCodec::Line(binary);
    if (fault == Fault::NoStart) {
        line.erase(line.begin());
        answerNote = "fault no-start";
    } else if (fault == Fault::BadLetter) {
        // Index 1 is the first letter after '#'. Nibbles 0 to 15 are coded 'G' to 'V', so 'W' is
        // the first letter outside the coding.
        line[1] = 'W';
        answerNote = "fault bad-letter";
    }
    return line;
}

}  // namespace ZefEmulator
