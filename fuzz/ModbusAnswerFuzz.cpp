// The check of a Modbus RTU answer and the decoding of the data it hands on: whatever bytes come back, the
// check ends with a result, hands on only bytes of a frame with a valid CRC from the device asked, and
// every value type decodes them without reading beyond them.
//
// Input: the request (function selector, address, register, count), the size of the pieces the answer
// arrives in, then the answer's bytes.
#include "FuzzSupport.h"

#include "link/ModbusRtuFrame.h"
#include "link/Sio.h"
#include "model/MyConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kFunctions[] = {3, 4, 6, 16, 17, 65};
const char* const kTypes[] = {"float", "stored_dot", "int",    "int16", "sint", "sint16", "CLK_frm",
                              "string", "ASCI",      "name",   "void",  "Выкл:Вкл:Авто", "a:b"};

void Decode(std::span<const std::uint8_t> data, std::uint8_t function) {
    for (const char* type : kTypes) {
        MyConverter converter("0x0001");
        converter.m_type = type;
        converter.m_registerCount = static_cast<std::uint8_t>(std::min<std::size_t>(data.size() / 2, 255));
        std::string text, refusal;
        converter.BytesToText(data, text, function);
        converter.DecodeValue(data, function, refusal);
        Require(converter.m_value.size() <= 4 * MyConverter::kMaxTextLength, "a decoded text stays short");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallSilentUserInterface();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 7) return 0;
    const std::uint8_t function = kFunctions[data[0] % std::size(kFunctions)];
    const int address = data[1] % 248;
    const std::vector<std::uint8_t> request(data + 2, data + 6);
    const std::size_t piece = std::max<std::size_t>(1, data[6] % 64);
    const std::span<const std::uint8_t> answer(data + 7, size - 7);

    ModbusRtuFrame frame;
    if (frame.BuildRequest(address, function, request) != 0) return 0;
    int result = ModbusRtuFrame::kIncomplete;
    std::span<const std::uint8_t> handedOn;
    std::size_t taken = 0;
    // The pieces arrive as the port collects them, until the end-of-answer rule says the answer is whole.
    while (taken < answer.size()) {
        const std::size_t n = std::min(piece, answer.size() - taken);
        result = frame.CheckAnswer(answer.subspan(taken, n), handedOn);
        taken += n;
        const int end = Sio::ModbusAnswerEnd(answer.first(taken));
        if (result != ModbusRtuFrame::kIncomplete || end != ModbusRtuFrame::kIncomplete) break;
    }
    if (result == ModbusRtuFrame::kOk) {
        const std::span<const std::uint8_t> whole = answer.first(taken);
        Require(taken <= ModbusRtuFrame::kBufferSize && ModbusRtuFrame::HasValidCrc(whole),
                "a good answer carries its CRC");
        Require(whole[0] == address, "a good answer comes from the device asked");
        Require(handedOn.size() + 2 <= whole.size(), "the data handed on lies inside the answer");
        Decode(handedOn, function);
    } else {
        Require(handedOn.empty(), "nothing is handed on from an answer that failed its check");
    }
    return 0;
}
