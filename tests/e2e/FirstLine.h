// The first line a child process writes into a pipe, read without blocking past a deadline.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

// Without its line feed; empty when the child ended or the time passed before a whole line came.
inline std::string FirstLine(int fd, std::chrono::seconds patience) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;  // the child ended
        text.append(buffer, static_cast<std::size_t>(n));
    }
    const auto end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}
