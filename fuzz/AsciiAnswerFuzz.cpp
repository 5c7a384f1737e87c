// The answer check of the maker's ASCII protocol: whatever characters come back, the check ends with a
// result and reads nothing beyond them, and what it takes as an answer is a whole frame whose letters the
// coding gives back. A frame the program builds itself is always taken, with its command and data.
//
// Input: a selector byte; an even one makes the rest the received characters, an odd one makes a request
// of the rest (address, address length, flag, command id, data) whose own frame is then checked.
#include "FuzzSupport.h"

#include "link/KesmarProtocol.h"
#include "link/Sio.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

void CheckReceived(std::span<const std::uint8_t> received) {
    KesmarProtocol::Answer answer;
    const KesmarProtocol::AnswerCheck check = KesmarProtocol::CheckAnswer(received, answer);
    if (check != KesmarProtocol::AnswerCheck::Ok) {
        Require(answer.data.empty() && answer.commandId == 0, "a refused answer carries nothing");
        return;
    }
    Require(KesmarProtocol::AnswerEnded(received), "an answer taken is one the port sees ended");
    Require(answer.data.size() <= KesmarProtocol::kMaxDataLength, "an answer carries at most 15 data bytes");
    Require(Sio::KesmarAnswerEnd(received) == Sio::kOk, "the port's end rule agrees with the answer");
    // The letters give back the bytes they stand for.
    const std::span<const std::uint8_t> letters = received.subspan(1, received.size() - 2);
    std::vector<std::uint8_t> bytes(letters.size() / 2), again(letters.size());
    Require(decode_buffer(letters.data(), letters.size(), bytes.data()) == 1, "the letters of an answer decode");
    Require(encode_buffer(bytes.data(), bytes.size(), again.data()) == 1 &&
                std::equal(again.begin(), again.end(), letters.begin()),
            "decoded letters encode to the same letters");
}

void CheckOwnFrame(std::span<const std::uint8_t> fields) {
    if (fields.size() < 6) return;
    KesmarProtocol::Request request;
    request.address = (fields[0] << 8 | fields[1]) % 2048;
    request.addressBits = fields[2] & 1 ? KesmarProtocol::kLongAddressBits : 8;
    request.requestFlag = fields[3] & 1;
    request.commandId = static_cast<std::uint16_t>(fields[4] << 8 | fields[5]);
    request.data = fields.subspan(6, std::min<std::size_t>(fields.size() - 6, KesmarProtocol::kMaxDataLength));
    std::vector<std::uint8_t> line;
    if (KesmarProtocol::BuildRequest(request, line) != KesmarProtocol::BuildResult::Ok) {
        Require(line.empty(), "a request that cannot be built leaves nothing to send");
        return;
    }
    KesmarProtocol::Answer answer;
    Require(KesmarProtocol::CheckAnswer(line, answer) == KesmarProtocol::AnswerCheck::Ok,
            "a frame built here passes the check");
    Require(answer.commandId == request.commandId &&
                std::equal(answer.data.begin(), answer.data.end(), request.data.begin(), request.data.end()),
            "the check gives back the command and the data that were built");
    CheckReceived(line);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallSilentUserInterface();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] & 1) CheckOwnFrame(rest);
    else CheckReceived(rest);
    return 0;
}
