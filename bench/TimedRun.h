// Runs a program to its end and measures its wall time, from the spawn to its exit, with a blocking
// wait (a polling one would round every figure up to its period).
#pragma once

#include <string>
#include <vector>

struct TimedRun {
    int exitCode = -1;  // -1: it did not start, or ended by a signal
    double seconds = 0;
};

// `environment` replaces the program's environment; it runs in `folder`, with its standard output and
// error going to `outputPath` (emptied first).
TimedRun RunTimed(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                  const std::string& folder, const std::string& outputPath);

// This process's environment without the variables whose names are listed, plus `added`.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names,
                                            const std::vector<std::string>& added = {});
