#include "ErrorLog.h"

#include "model/Parameter.h"
#include "model/Text.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <unistd.h>

std::string ErrorLog::LineOf(const Parameter& parameter) {
    std::string line = parameter.m_name;
    if (parameter.m_indexed) line += Text::Format(":%d", parameter.m_linearIndex);
    return line + " - " + parameter.m_errorText;
}

bool ErrorLog::Append(const std::string& path, const Parameter& parameter) {
    if (path.empty() || parameter.m_errorText.empty()) return true;
    const std::string bytes = Text::Utf8ToCp1251Lossy(LineOf(parameter) + "\n");
    const int fd = RegularFile::OpenToAppend(path, false);
    if (fd < 0) return false;
    // One write per line: lines of two threads never interleave in an appended file.
    ssize_t n;
    do n = write(fd, bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    close(fd);
    return n == static_cast<ssize_t>(bytes.size());
}
