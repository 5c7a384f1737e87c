// The protocol engine between a parameter and the serial port: one parameter read or written as one
// Modbus RTU request, resent after time-outs and line errors, a failure turned into the parameter's error
// text; the program's port settings loaded into the port; the texts of transfer results and of the
// device's network-error codes. The device object derives from it.
//
// Locks: the application's exchange lock (AppContext::m_deviceLock) is always taken before m_portLock,
// which is held for one request with its resends.
#pragma once

#include "Sio.h"
#include "model/NetRS485prg.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class Parameter;

// A network or range parameter was written during the running operation; cleared with the port settings.
extern std::atomic<int> g_networkParamWritten;
extern std::atomic<int> g_rangeParamWritten;

class DeviceIO {
public:
    // Results of ReadWriteParameter.
    static constexpr int kSuccess = 0;
    static constexpr int kFailed = 2;  // the parameter's error text says why
    static constexpr int kPortNotOpen = -1;
    // Result of ExchangeFrame beside the transfer results: the answer came from another address.
    static constexpr int kOtherAddress = 5;

    static constexpr std::uint32_t kExitPortNotOpened = 0x02;
    static constexpr std::uint32_t kExitDeviceError = 0x10;

    static constexpr const char* kPortNotOpenText = "Ошибка открытия порта";

    // Results of KesmarExchange.
    static constexpr int kKesmarSuccess = 1;
    static constexpr int kKesmarFailure = 0;

    explicit DeviceIO(SerialBackend& backend = SerialBackend::System());
    // Saves the port settings (through the element's destructor) and closes the port.
    virtual ~DeviceIO();
    DeviceIO(const DeviceIO&) = delete;
    DeviceIO& operator=(const DeviceIO&) = delete;

    // One read (function 3) or write (function 6 for one register, 16 for two) of the parameter. A tag of
    // 255 sends it to the broadcast address.
    int ReadWriteParameter(Parameter& parameter, bool write);

    // One request with its resends under the port lock: a time-out is resent once, a line error up to 16
    // times. Returns the last transfer result, or -1 without sending when the address length is above 8
    // bits or no request can be built. `answerData` receives what the answer check hands on; `frameCheck`
    // (when given) the check's result (0 when data was handed on).
    int ModbusExchange(std::uint8_t function, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& answerData,
                       bool broadcast, int* frameCheck = nullptr);

    // The generic exchange through the frame codec in the port's frame mode: the port's address byte before
    // `frame` (function and data), framed, sent with the resends of ModbusExchange, unframed. 0 with
    // the bytes after the address in `answer`; else a transfer result (-1 also for an address length above
    // 8 bits), the codec's result (4 checksum) or 5 (the answer is not from the port's address). The
    // transfer ends answers by the Modbus RTU rule, so an answer in another form ends only by time-out.
    int ExchangeFrame(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>& answer);

    // One command of the maker's ASCII protocol (DeviceIOKesmar.cpp), to the port's address plus
    // `addressOffset` (-1: address 255 instead) in the port's address length (11 bits, else 8), with up to
    // 15 data bytes; `requestFlag` is the header's request bit. Under the port lock with its resends: a
    // time-out is resent once, a line error up to 16 times, an answer that is no whole frame up to 10 times.
    // kKesmarSuccess with the answer's data in `answerData` when the device answered the same command id.
    // kKesmarFailure with the reason in `errorText` otherwise: no answer (exit status 0x04), line errors or
    // lost frames (0x08), the device's network-error answer (0x10, the text of its code), a bad CRC or an
    // answer to another command, or the port's abort event (nothing more is sent, the exit status is left
    // as the stop made it); `answerData` then holds the data of an answer that came, else nothing.
    // Command KesmarProtocol::kNoAnswerId is sent once and succeeds without looking at what comes back.
    // Safe from any thread; the caller of an operation holds the exchange lock first.
    int KesmarExchange(bool requestFlag, std::uint16_t commandId, std::span<const std::uint8_t> data,
                       std::vector<std::uint8_t>& answerData, std::string& errorText, int addressOffset = 0);

    // The port's driver time-outs, read and replaced under the port lock, so no transfer runs on half of them.
    Sio::Timeouts PortTimeouts();
    void SetPortTimeouts(const Sio::Timeouts& timeouts);

    // Copies the program's port settings into the port (name, baud rate, address, address length, data and
    // stop bits, parity) and clears their change flags.
    void LoadPortSettings();

    // Reopens the port with the port settings: the result of Sio::Open, or -1 without opening in silent
    // mode. Sets or clears exit-status bit 0x02; tells the user unless asked not to or in a batch run.
    int OpenPort(bool showMessage);
    // The message of a port that did not open (none in a batch run).
    static void TellPortNotOpened(const std::string& portName);

    // The text of a transfer result; false (and an empty text) for a result without one.
    static bool TransportErrorText(int transferResult, std::string& text);
    // The line error of a port whose device went away and did not come back: what to check.
    static std::string GonePortText(const std::string& portName);
    // The text of the device's network-error code (the first data byte, signed); 0 without data, else 1.
    // Records exit status 0x10.
    static int DeviceErrorText(std::span<const std::uint8_t> data, std::string& text);
    static std::uint16_t GetWordBE(const std::uint8_t* bytes) { return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]); }

    // Whether the last answer of ReadWriteParameter was an exception answer (the device refused the request).
    bool LastAnswerWasRefusal() const {
        const int check = m_lastAnswerCheck;
        return check >= 1 && check <= 255;
    }

    Sio m_port;
    std::unique_ptr<Elements::NetRS485prg> m_settings;
    bool m_canInitialise = false;
    std::mutex m_portLock;

private:
    // Sio::Transact, a time-out resent once and a line error up to 16 times; the last transfer result.
    int TransactWithResends(std::span<const std::uint8_t> request, std::span<std::uint8_t> answer, int& received,
                            const Sio::AnswerFilter& mayAnswer = {});

    std::atomic<int> m_lastAnswerCheck{0};
};

void ReverseBytes(std::uint8_t* bytes, std::size_t count);
