// zef-emulator: a ZEF device on a pseudo-terminal, for the end-to-end tests and the demo.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "Emulator.h"
#include "EmulatorOptions.h"

int main(int argc, char** argv) {
    // Numbers never go through the locale; taking it from the environment lets the tests prove that.
    std::setlocale(LC_ALL, "");
    // Each answer byte leaves at its own moment when the line's timing is simulated; the kernel's default
    // timer slack (50 us) would add up to a character time at 115200 baud to every wake-up.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // Signals are read from a signalfd in the loop, so none interrupts a half-written answer.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("zef-emulator: signalfd");
        return 2;
    }

    std::string error;
    bool help = false;
    const auto options = ZefEmulator::EmulatorOptions::Parse(argc, argv, error, help);
    if (!options) {
        std::fputs(error.c_str(), help ? stdout : stderr);
        if (!help) std::fputs("\nzef-emulator --help lists the options.\n", stderr);
        return help ? 0 : 2;
    }
    try {
        ZefEmulator::Emulator emulator(*options);
        std::printf("%s\n", emulator.SlavePath().c_str());
        std::fflush(stdout);
        return emulator.Run(signalFd);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zef-emulator: %s\n", e.what());
        return 2;
    }
}
