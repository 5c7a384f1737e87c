// The command line: a configuration file and options that begin with "/" or "-" and take a value after
// ":". Options go into AppContext::m_options, the file argument into AppContext::m_commandFile, the error
// log path into AppContext::m_errorLogPath and the exit event into AppContext::m_externalExitEvent.
//
// Absolute paths begin with "/" too, so an argument is an option argument only when its first word (up to
// ":" or "/") is an option name, and inside one a "/" starts the next option only when an option name
// follows it (then ":", "/" or the end): "/port:/dev/ttyUSB0/bps:19200" is two options, "/home/u/a.zef" a
// file. Option names and keyword values are compared without regard to case; paths, device and event
// names stay as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CmyCommandLineInfo {
public:
    enum class ShellCommand { FileNew, FileOpen };

    // Classifies every argument after the program's name and hands it to ParseParam.
    void ParseCommandLine(int argc, const char* const argv[]);

    // One argument: an option argument without its leading "/" or "-" (isOption), or a file argument.
    void ParseParam(const std::string& param, bool isOption, bool isLast);

    static bool IsOptionName(std::string_view word);
    // Whether an argument as typed is an option argument.
    static bool IsOptionArgument(std::string_view argument);

    // What the first document is: the start-up rules for the file argument. `endAtOnce` when "write"
    // names a file that is missing or empty (the exit status is set to WriteFileMissing: the program ends
    // before any document) or the run was refused while parsing; `adoptPath` when a missing file becomes the new document's path, so that the
    // first save writes it.
    struct FirstDocument {
        ShellCommand command = ShellCommand::FileNew;
        std::string path;
        bool adoptPath = false;
        bool endAtOnce = false;
    };
    FirstDocument PlanFirstDocument() const;

    ShellCommand m_shellCommand = ShellCommand::FileNew;
    // What the line holds that cannot be used, one message each, for the user once messages can be shown.
    std::vector<std::string> m_refusals;
    // The first file argument: the one opened at start.
    std::string m_fileName;

private:
    void OpenErrorLog();
    void ParseOption(std::string_view name, std::string_view value, bool hasValue);
    // One of the network options: true when its value was taken.
    bool TakeNetworkOption(std::string_view name, std::string_view value);

    // The "elog" path, opened when the whole line is known; every file argument.
    std::string m_errorLog;
    std::vector<std::string> m_fileArguments;
    // The run must not start: the error log names one of its files, or a network option carries a value
    // the line cannot use.
    bool m_refuseRun = false;
};
