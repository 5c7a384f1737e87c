// Where the program's own files are looked up (the description container, the help file).
#pragma once

#include <string>
#include <vector>

// The folder of the program's executable (/proc/self/exe) with a trailing "/", followed by `name`; only
// `name` when the executable's path is unknown. The current directory is left alone, so relative paths
// of the command line keep their meaning.
std::string GetProgramFolder(const std::string& name = {});

// The program's folders among the XDG data folders, each with a trailing "/", in the order they are looked
// in: "zefconf" under $XDG_DATA_HOME (~/.local/share when unset), then under each of $XDG_DATA_DIRS
// (/usr/local/share and /usr/share when unset). An installed program keeps its data there, so that its
// executable may stand in a bin folder of its own.
std::vector<std::string> DataFolders();
