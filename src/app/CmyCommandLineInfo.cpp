#include "CmyCommandLineInfo.h"

#include "document/NetworkValues.h"
#include "model/AppContext.h"
#include "model/ExitStatus.h"
#include "model/Text.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 23> kOptionNames = {
    "write", "read", "port",     "bps",       "prty",  "addr",      "len",       "sbit",
    "alen",  "rs485", "aply",    "x",         "y",     "w",         "h",         "autoread",
    "autowrite", "silent", "close", "calibrate", "elog", "exitevent", "test",
};

// The name of an option token, up to ":" or "/".
std::string_view FirstWord(std::string_view text) { return text.substr(0, text.find_first_of(":/")); }

// Where the option that begins at `from` ends: at a "/" followed by an option name (a run of "/" counts
// as one separator), or at the end.
std::size_t TokenEnd(std::string_view param, std::size_t from) {
    for (std::size_t slash = param.find('/', from); slash != std::string_view::npos;
         slash = param.find('/', slash + 1)) {
        if (!CmyCommandLineInfo::IsOptionName(FirstWord(param.substr(slash + 1)))) continue;
        std::size_t end = slash;
        while (end > from && param[end - 1] == '/') --end;
        return end;
    }
    return param.size();
}

// "%i": decimal, "0x" hexadecimal, leading-0 octal; trailing text ignored.
std::optional<long long> Integer(std::string_view value) { return Text::ParseLeadingIntAuto(value); }

// An 8-bit field: 1 to 255, anything else is no value at all.
std::optional<std::uint8_t> SmallCount(std::string_view value) {
    auto n = Integer(value);
    if (!n || *n < 1 || *n > 255) return std::nullopt;
    return static_cast<std::uint8_t>(*n);
}

std::string WithoutQuotes(std::string_view value) {
    const std::size_t first = value.find_first_not_of('"');
    if (first == std::string_view::npos) return {};
    const std::size_t last = value.find_last_not_of('"');
    return std::string(value.substr(first, last - first + 1));
}

// A device name under /dev ("ttyUSB0"), a path, or a port number N, which means COM N, that is ttyS(N-1).
std::optional<std::string> PortName(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.front() == '/') return std::string(value);
    const char c = value.front();
    if ((c >= '0' && c <= '9') || c == '+' || c == '-') {
        auto n = Integer(value);
        if (!n || *n < 1 || *n > 255) return std::nullopt;
        return Text::Format("ttyS%lld", *n - 1);
    }
    // A bare name never leaves /dev.
    if (value.find('/') != std::string_view::npos) return std::nullopt;
    return std::string(value);
}

// False with errno set when the file could not be made or emptied.
bool CreateOrEmpty(const std::string& path) {
    const int fd = RegularFile::OpenToAppend(path, true);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// Whether two paths name one file: the same file when both exist (links included), else the same path
// once resolved as far as it exists.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error) && !error) return true;
    const auto resolvedA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    if (error) return false;
    const auto resolvedB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return !error && resolvedA == resolvedB;
}

}  // namespace

bool CmyCommandLineInfo::IsOptionName(std::string_view word) {
    return std::any_of(kOptionNames.begin(), kOptionNames.end(),
                       [word](std::string_view name) { return Text::EqualsNoCase(name, word); });
}

bool CmyCommandLineInfo::IsOptionArgument(std::string_view argument) {
    if (argument.empty() || (argument.front() != '/' && argument.front() != '-')) return false;
    return IsOptionName(FirstWord(argument.substr(1)));
}

void CmyCommandLineInfo::ParseCommandLine(int argc, const char* const argv[]) {
    AppContext& app = AppContext::Instance();
    app.m_options.Clear();
    app.m_commandFile.clear();
    app.m_errorLogPath.clear();
    app.m_externalExitEvent.reset();
    m_shellCommand = ShellCommand::FileNew;
    m_fileName.clear();
    m_refusals.clear();

    m_errorLog.clear();
    m_fileArguments.clear();
    m_refuseRun = false;

    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] ? argv[i] : "";
        const bool last = i == argc - 1;
        if (IsOptionArgument(argument)) ParseParam(argument.substr(1), true, last);
        else ParseParam(argument, false, last);
    }
    OpenErrorLog();
}

// The log is emptied at start, so it is opened only once the whole line is known: on one of the run's
// files it would destroy the configuration before the run began.
void CmyCommandLineInfo::OpenErrorLog() {
    if (m_errorLog.empty()) return;
    AppContext& app = AppContext::Instance();
    for (const std::string& file : m_fileArguments) {
        if (!SameFile(m_errorLog, file)) continue;
        m_refusals.push_back(Text::Format("Журнал ошибок /elog:%s указывает на файл конфигурации %s этого запуска. "
                                          "Запуск не выполняется, файл остается без изменений.",
                                          m_errorLog.c_str(), file.c_str()));
        app.m_exitStatus = ExitStatus::ErrorLogOnConfiguration;
        m_refuseRun = true;
        return;
    }
    if (!CreateOrEmpty(m_errorLog) && errno == EINVAL)
        m_refusals.push_back(Text::Format("Журнал ошибок /elog:%s не является обычным файлом: ошибки обмена в него "
                                          "не записываются.",
                                          m_errorLog.c_str()));
    // Kept even when the file could not be made: the failed appends then say so.
    app.m_errorLogPath = m_errorLog;
}

void CmyCommandLineInfo::ParseParam(const std::string& param, bool isOption, bool /*isLast*/) {
    if (!isOption) {
        // The last file argument is the save target of a batch read; the first is the file opened.
        AppContext::Instance().m_commandFile = param;
        m_fileArguments.push_back(param);
        if (m_fileName.empty()) {
            m_fileName = param;
            m_shellCommand = ShellCommand::FileOpen;
        }
        return;
    }
    const std::string_view text = param;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = TokenEnd(text, start);
        const std::string_view token = text.substr(start, end - start);
        if (!token.empty()) {
            const std::string_view name = FirstWord(token);
            const bool hasValue = name.size() < token.size() && token[name.size()] == ':';
            ParseOption(name, hasValue ? token.substr(name.size() + 1) : std::string_view(), hasValue);
        }
        start = end;
        while (start < text.size() && text[start] == '/') ++start;
    }
}

void CmyCommandLineInfo::ParseOption(std::string_view name, std::string_view value, bool hasValue) {
    AppContext& app = AppContext::Instance();
    CommandLineOptions& o = app.m_options;
    using F = CommandLineOptions::Flag;
    using M = CommandLineOptions::Mode;
    using G = CommandLineOptions::Geometry;
    auto is = [name](std::string_view n) { return Text::EqualsNoCase(name, n); };
    auto valueIs = [value](std::string_view v) { return Text::EqualsNoCase(value, v); };

    // Any option word, known or not, makes the run a batch run.
    o.flags |= F::Batch;

    if (is("write")) o.flags |= F::Write;
    else if (is("read")) o.flags |= F::Read;
    else if (is("close")) o.flags |= F::Close;
    else if (is("aply")) o.flags |= F::Apply;
    else if (is("calibrate")) o.flags |= F::Calibrate;
    else if (is("test")) o.modes |= M::Test;
    else if (is("silent")) o.modes |= M::AutoReadOff | M::AutoWriteOff | M::Silent;
    else if (!hasValue) return;
    else if (is("alen")) {
        // The address length of the maker's other device families: ZEF devices have none, and no element of
        // this program holds one, so it changes nothing here and no value of it refuses a run.
        if (auto n = SmallCount(value)) {
            o.alen = *n;
            o.flags |= F::NetworkGiven;
        }
    } else if (is("port") || is("bps") || is("prty") || is("addr") || is("len") || is("sbit")) {
        if (TakeNetworkOption(name, value)) {
            o.flags |= F::NetworkGiven;
            return;
        }
        // Left on the stored settings, the run would reach the device at the stored address: on a bus of
        // many devices, another one.
        m_refusals.push_back(Text::Format("Параметр командной строки /%s:%s недопустим: %s. Запуск не "
                                          "выполняется: в прибор ничего не отправлено, настройки не изменены.",
                                          Text::ToLowerAscii(name).c_str(), std::string(value).c_str(),
                                          NetworkValues::Allowed(name).c_str()));
        app.m_exitStatus = ExitStatus::NetworkOptionRefused;
        m_refuseRun = true;
    } else if (is("rs485")) {
        const std::uint8_t mode = valueIs("auto") ? 1 : valueIs("off") ? 2 : valueIs("on") ? 3 : 0;
        if (mode) o.rs485 = mode;
    } else if (is("autoread")) {
        if (valueIs("on")) o.modes |= M::AutoReadOn;
        else if (valueIs("off")) o.modes |= M::AutoReadOff;
    } else if (is("autowrite")) {
        if (valueIs("on")) o.modes |= M::AutoWriteOn;
        else if (valueIs("off")) o.modes |= M::AutoWriteOff;
    } else if (is("x") || is("y") || is("w") || is("h")) {
        auto n = Integer(value);
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return;
        struct Field {
            const char* name;
            std::int32_t CommandLineOptions::*value;
            std::uint8_t bit;
        };
        for (const Field& f : {Field{"x", &CommandLineOptions::x, G::HasX}, Field{"y", &CommandLineOptions::y, G::HasY},
                               Field{"w", &CommandLineOptions::w, G::HasW}, Field{"h", &CommandLineOptions::h, G::HasH}}) {
            if (!is(f.name)) continue;
            o.*f.value = static_cast<std::int32_t>(*n);
            o.geometry |= f.bit;
        }
    } else if (is("elog")) {
        const std::string path = WithoutQuotes(value);
        if (!path.empty()) m_errorLog = path;
    } else if (is("exitevent")) {
        const std::string event = WithoutQuotes(value);
        if (!event.empty()) app.m_externalExitEvent = NamedSemaphore::Open(event);
    }
}

// The port settings of a run take only values the line can carry: any other would be saved with them at
// the end and make every later run fail too. Address 0 is the broadcast, no device's address.
bool CmyCommandLineInfo::TakeNetworkOption(std::string_view name, std::string_view value) {
    CommandLineOptions& o = AppContext::Instance().m_options;
    auto is = [name](std::string_view n) { return Text::EqualsNoCase(name, n); };
    auto valueIs = [value](std::string_view v) { return Text::EqualsNoCase(value, v); };
    if (is("port")) {
        auto port = PortName(value);
        if (port) o.port = *port;
        return port.has_value();
    }
    if (is("bps")) {
        auto bps = NetworkValues::BaudRate(value);
        if (bps) o.bps = *bps;
        return bps.has_value();
    }
    if (is("len")) {
        auto n = NetworkValues::DataBits(value);
        if (n) o.len = *n;
        return n.has_value();
    }
    if (is("prty")) {
        const std::uint8_t parity = valueIs("even") ? 1 : valueIs("odd") ? 2 : valueIs("no") ? 3 : 0;
        if (parity) o.parity = parity;
        return parity != 0;
    }
    // "addr" and "sbit" are kept as typed.
    const std::string text(value);
    if (is("addr")) {
        if (!NetworkValues::Address(text)) return false;
        o.addr = text;
        return true;
    }
    if (!NetworkValues::StopBits(text)) return false;
    o.sbit = text;
    return true;
}

CmyCommandLineInfo::FirstDocument CmyCommandLineInfo::PlanFirstDocument() const {
    AppContext& app = AppContext::Instance();
    const CommandLineOptions& o = app.m_options;
    FirstDocument plan;
    if (m_refuseRun) {
        plan.endAtOnce = true;
        return plan;
    }
    // A batch read starts with a new document; the named file is only where its values go.
    if (o.flags & CommandLineOptions::Read || m_shellCommand == ShellCommand::FileNew) return plan;

    std::error_code error;
    const auto size = std::filesystem::file_size(m_fileName, error);
    if (!error && size > 0) {
        plan.command = ShellCommand::FileOpen;
        plan.path = m_fileName;
        return plan;
    }
    if (o.flags & CommandLineOptions::Write) {
        app.m_exitStatus = ExitStatus::WriteFileMissing;
        plan.endAtOnce = true;
        return plan;
    }
    plan.path = m_fileName;
    plan.adoptPath = true;
    return plan;
}
