// zefpack: builds and inspects the description container, a compound file of zlib-compressed streams.
#include "model/CompressedStorage.h"
#include "model/Text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Exit statuses: 1 when a command was understood but failed, 2 when the command line itself was
// wrong.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage: zefpack store [--from-utf8] CONTAINER FILE...\n"
    "       zefpack list CONTAINER\n"
    "       zefpack extract [--to-utf8] CONTAINER STREAM [FILE]\n"
    "       zefpack store-records [--delete] CONTAINER FILE [STREAM]\n"
    "       zefpack extract-records CONTAINER STREAM FOLDER\n"
    "\n"
    "store          stores each FILE as a compressed stream named after the file (the container is\n"
    "               created when missing); --from-utf8 converts a UTF-8 text to code page 1251 first\n"
    "list           prints the names of the container's streams\n"
    "extract        inflates a stream to FILE or standard output; --to-utf8 converts from code page 1251\n"
    "store-records  stores FILE as a stream of compressed records; --delete removes FILE afterwards\n"
    "extract-records writes the records of STREAM to FOLDER/STREAM\n";

// Returns the exit status so that a command can report and leave in one return statement.
int Fail(const std::string& message) {
    std::cerr << "zefpack: " << message << '\n';
    return kFailed;
}

int Usage() {
    std::cerr << kUsageText;
    return kUsage;
}

// Takes a leading option off the arguments.
bool TakeOption(std::vector<std::string>& args, const char* option) {
    // Looks at the first argument only. An option placed after the container name is taken as an
    // ordinary operand.
    if (args.empty() || args.front() != option) return false;
    args.erase(args.begin());
    return true;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // An empty file is a success with empty bytes. Binary mode leaves line ends as they are;
    // Utf8SourceToText() deals with them.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// A UTF-8 source text as the container holds it: code page 1251 with line feeds. Names the first line that
// the code page cannot hold.
bool Utf8SourceToText(std::string utf8, std::string& text, std::string& error) {
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);
    utf8 = Text::ReplaceAll(utf8, "\r\n", "\n");
    text.clear();
    int lineNumber = 1;
    // The <= gives the piece after the last line feed its own pass, even when it is empty: "a\n"
    // yields "a" and then "". Since start moves to end + 1, it passes the size after that and the
    // loop ends.
    for (std::size_t start = 0; start <= utf8.size(); ++lineNumber) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        // Converting line by line is what lets the error name a line number.
        auto line = Text::Utf8ToCp1251(std::string_view(utf8).substr(start, end - start));
        if (!line) {
            error = Text::Format("line %d", lineNumber) + " is no UTF-8 text that code page 1251 can hold";
            return false;
        }
        text += *line;
        // The last piece has no line feed behind it, so the text ends with one only if the source
        // did.
        if (end < utf8.size()) text += '\n';
        start = end + 1;
    }
    return true;
}

// Takes its arguments by value because TakeOption() removes the option from them; args[0] is the
// container afterwards.
int Store(std::vector<std::string> args) {
    bool fromUtf8 = TakeOption(args, "--from-utf8");
    if (args.size() < 2) return Usage();
    CompressedStorage storage(args[0], true);
    if (!storage.IsOpen()) return Fail(args[0] + ": no compound file, or it cannot be created");
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& file = args[i];
        // Only the last path component names the stream: texts/a.txt becomes a.txt. Files of the
        // same name from different folders therefore share one stream name.
        std::string stream = std::filesystem::path(file).filename().string();
        bool stored;
        if (fromUtf8) {
            std::string source, text, error;
            // The first failure ends the command; files earlier on the command line have been
            // handed to the storage by then.
            if (!ReadFile(file, source)) return Fail(file + ": cannot be read");
            if (!Utf8SourceToText(source, text, error)) return Fail(file + ": " + error);
            stored = storage.StoreBytes(text, stream);
        } else {
            stored = storage.StoreFile(file, stream);
        }
        if (!stored) return Fail(file + ": cannot be stored as stream '" + stream + "' of " + args[0]);
    }
    return 0;
}

// Has no separate IsOpen() test: a container that did not open is reported through the failure of
// ListStreams().
int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage();
    CompressedStorage storage(args[0], false);
    std::vector<std::string> names;
    if (!storage.ListStreams(names)) return Fail(args[0] + ": no compound file, or it cannot be opened");
    for (const std::string& name : names) std::cout << name << '\n';
    return 0;
}

int Extract(std::vector<std::string> args) {
    bool toUtf8 = TakeOption(args, "--to-utf8");
    if (args.size() != 2 && args.size() != 3) return Usage();
    CompressedStorage storage(args[0], false);
    if (!storage.IsOpen()) return Fail(args[0] + ": no compound file, or it cannot be opened");
    std::string text;
    // A result of 0 stands for a missing, an empty and a damaged stream alike. OpenStream() is
    // asked only then, to choose the message, so extracting an empty stream counts as a failure.
    if (storage.ExtractStream(args[1], text) == 0) {
        if (!storage.OpenStream(args[1])) return Fail("no stream '" + args[1] + "' in " + args[0]);
        return Fail("stream '" + args[1] + "' is empty or damaged");
    }
    if (toUtf8) text = Text::Cp1251ToUtf8(text);
    if (args.size() == 2) {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing here brings a write error to light while the exit status can still report it.
        return std::cout.flush() ? 0 : Fail("cannot write to standard output");
    }
    std::ofstream out(args[2], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered bytes may fail to reach the disk only on closing, so the state is tested
    // afterwards. That one test also covers a failed open and a failed write, because the stream
    // keeps its failure state.
    out.close();
    return out.fail() ? Fail(args[2] + ": cannot be written") : 0;
}

int StoreRecords(std::vector<std::string> args) {
    bool deleteSource = TakeOption(args, "--delete");
    if (args.size() != 2 && args.size() != 3) return Usage();
    // Without a third argument the stream is named after the file, without its folders, as in
    // Store().
    std::string stream = args.size() == 3 ? args[2] : std::filesystem::path(args[1]).filename().string();
    CompressedStorage storage(args[0], true);
    if (!storage.IsOpen()) return Fail(args[0] + ": no compound file, or it cannot be created");
    // The storage is told whether to delete the source; nothing is removed here, so the order of
    // storing and deleting is its responsibility.
    if (!storage.StoreFileInRecords(args[1], stream, deleteSource))
        return Fail(args[1] + ": cannot be stored as stream '" + stream + "' of " + args[0]);
    return 0;
}

int ExtractRecords(const std::vector<std::string>& args) {
    if (args.size() != 3) return Usage();
    CompressedStorage storage(args[0], false);
    if (!storage.IsOpen()) return Fail(args[0] + ": no compound file, or it cannot be opened");
    // The result does not tell a bad stream from an unwritable folder, so the message names both.
    if (!storage.ExtractRecordsToFile(args[1], args[2]))
        return Fail("stream '" + args[1] + "' of " + args[0] + " is missing or damaged, or " + args[2] +
                    " cannot be written");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    std::string command = args.front();
    // With the command name gone, an option stands at the front, where TakeOption() expects it.
    args.erase(args.begin());
    if (command == "store") return Store(args);
    if (command == "list") return List(args);
    if (command == "extract") return Extract(args);
    if (command == "store-records") return StoreRecords(args);
    if (command == "extract-records") return ExtractRecords(args);
    if (command == "--help" || command == "-h") {
        // Help that was asked for goes to standard output with status 0; Usage() prints the same
        // text to standard error with status 2.
        std::cout << kUsageText;
        return 0;
    }
    return Usage();
}
