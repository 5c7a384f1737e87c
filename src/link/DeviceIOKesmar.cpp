// DeviceIO's exchange in the maker's ASCII protocol: the frame goes out, the answer is collected up to
// its carriage return and is only read once every character of it has been checked.
#include "DeviceIO.h"

#include "KesmarProtocol.h"
#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <array>

namespace {

constexpr int kTimeoutResends = 1;
constexpr int kLineErrorResends = 16;
constexpr int kLostFrameResends = 10;

std::string BuildErrorText(KesmarProtocol::BuildResult result, const KesmarProtocol::Request& request) {
    using KesmarProtocol::BuildResult;
    switch (result) {
    case BuildResult::DataTooLong:
        return Text::Format("Посылка не может нести %zu байт данных (не более %zu)", request.data.size(),
                            KesmarProtocol::kMaxDataLength);
    case BuildResult::AddressOutOfRange:
        return Text::Format("Адрес %i не помещается в посылку (длина адреса %i бит)", request.address,
                            request.addressBits == KesmarProtocol::kLongAddressBits ? 11 : 8);
    case BuildResult::HashFailed: return "Не могу зашифровать посылку (ф-я hash_buffer)";
    case BuildResult::EncodeFailed: return "Не могу зашифровать посылку (ф-я encode_buffer)";
    case BuildResult::Ok: break;
    }
    return {};
}

}  // namespace

int DeviceIO::KesmarExchange(bool requestFlag, std::uint16_t commandId, std::span<const std::uint8_t> data,
                             std::vector<std::uint8_t>& answerData, std::string& errorText, int addressOffset) {
    answerData.clear();
    errorText.clear();
    // Nothing can come back through a closed port; resending into it would only blame the line.
    if (!m_port.IsOpen()) {
        errorText = kPortNotOpenText;
        return kKesmarFailure;
    }
    int address, addressBits;
    {
        // The port's settings change under this lock (a reopening with new settings from another thread).
        std::lock_guard lock(m_portLock);
        address = m_port.m_address;
        addressBits = m_port.m_addressBits;
    }
    const KesmarProtocol::Request request{addressOffset == -1 ? 255 : address + addressOffset, addressBits,
                                          requestFlag, commandId, data};
    std::vector<std::uint8_t> line;
    if (const auto built = KesmarProtocol::BuildRequest(request, line); built != KesmarProtocol::BuildResult::Ok) {
        errorText = BuildErrorText(built, request);
        return kKesmarFailure;
    }

    std::atomic<std::uint32_t>& exitStatus = AppContext::Instance().m_exitStatus;
    const bool expectsAnswer = commandId != KesmarProtocol::kNoAnswerId;
    KesmarProtocol::Answer answer;
    KesmarProtocol::AnswerCheck check = KesmarProtocol::AnswerCheck::NoStart;
    {
        std::lock_guard lock(m_portLock);
        std::array<std::uint8_t, Sio::kAnswerBufferSize> buffer{};
        int timeouts = 0;
        int lineErrors = 0;
        int lostFrames = 0;
        while (true) {
            int received = 0;
            const int result = m_port.Transact(line, buffer, received, &Sio::KesmarAnswerEnd);
            // A stop is no fault of the line: nothing more is sent, and the stop stays the run's cause.
            if (result == Sio::kClosedOrAborted) {
                errorText = Resources::String(kStringUndecodable);
                return kKesmarFailure;
            }
            if (!expectsAnswer) break;
            // Characters that never reached their carriage return are a lost frame, not a silence.
            if (result == Sio::kTimeout && received == 0) {
                if (timeouts++ < kTimeoutResends) continue;
                errorText = Resources::String(kStringTimeout);
                // A line error recorded before says more about the line than the silence that followed.
                if (exitStatus != ExitStatus::LineError) exitStatus = ExitStatus::NoAnswer;
                return kKesmarFailure;
            }
            if (result == Sio::kLineError) {
                if (lineErrors++ < kLineErrorResends) continue;
                errorText = m_port.IsGone() ? GonePortText(m_port.m_portName) : "Неверны настройки порта.";
                exitStatus = ExitStatus::LineError;
                return kKesmarFailure;
            }
            check = KesmarProtocol::CheckAnswer({buffer.data(), static_cast<std::size_t>(received)}, answer);
            if (KesmarProtocol::IsFrameForm(check)) break;
            if (lostFrames++ < kLostFrameResends) continue;
            errorText = "Потеря начала посылки.";
            exitStatus = ExitStatus::LineError;
            return kKesmarFailure;
        }
    }

    // The device answered after all, so the earlier silence was the line's fault.
    if (exitStatus == ExitStatus::NoAnswer) exitStatus = ExitStatus::LineError;
    if (!expectsAnswer) return kKesmarSuccess;
    if (check == KesmarProtocol::AnswerCheck::HashFailed) {
        errorText = "Ошибка в ф-ции hash_buffer при декодировании ответа\n";
        return kKesmarFailure;
    }
    if (check == KesmarProtocol::AnswerCheck::BadCrc) {
        errorText = "Ошибка в контрольной сумме ответа";
        return kKesmarFailure;
    }
    answerData = answer.data;
    if (answer.commandId == commandId) return kKesmarSuccess;
    if (answer.commandId == KesmarProtocol::kNetworkErrorId) {
        // An "n.Err" without its code names no error; it is still no answer to the command.
        if (DeviceErrorText(answer.data, errorText) == 0) errorText = Resources::String(kStringUndecodable);
        return kKesmarFailure;
    }
    errorText = "Пришла посылка с кодом команды, отличным от посланной и от n.Err.\n";
    return kKesmarFailure;
}
