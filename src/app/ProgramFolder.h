// Where the program's own files are looked up (the description container, the help file).
#pragma once

#include <string>

// The folder of the program's executable (/proc/self/exe) with a trailing "/", followed by `name`; only
// `name` when the executable's path is unknown. The current directory is left alone, so relative paths
// of the command line keep their meaning.
std::string GetProgramFolder(const std::string& name = {});
