// The device's side of the maker's ASCII protocol: a request line decoded (by the emulator's own codec),
// answered from the command courses, and the answer shaped by the fault that hits it: a broken CRC, another
// address, a frame without its start, a letter outside the coding, an answer shorter than its header says,
// or the network-error answer in place of the answer. The line's timing, lateness and garbage stay with the
// emulator's byte pump, as for Modbus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Faults.h"
#include "KesmarCodec.h"
#include "KesmarCommands.h"

namespace ZefEmulator {

class KesmarResponder {
public:
    KesmarResponder(int addressBits, KesmarCommands commands);

    KesmarDecode Decode(const std::vector<uint8_t>& line, KesmarFrame& frame) const {
        return m_codec.Decode(line, frame);
    }
    // The answer line to a request for this device (empty: no answer). `errorCode` is the network-error
    // code of the exception fault, which leaves the command's course where it was. `note` describes the
    // request, `answerNote` the answer and how it was spoiled.
    std::vector<uint8_t> Answer(const KesmarFrame& request, Fault fault, int errorCode, std::string& note,
                                std::string& answerNote);

private:
    int m_addressLimit;
    KesmarCodec m_codec;
    KesmarCommands m_commands;
};

}  // namespace ZefEmulator
