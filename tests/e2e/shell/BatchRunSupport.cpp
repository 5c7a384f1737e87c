/*
 * Gives the batch-run tests what they need around a run: it makes and edits configuration files
 * through the document classes inside the test process, and observes the program and the emulator
 * from outside. The document helpers first set up the shared AppContext, then load, change and
 * save. The log helpers search the emulator's lines afresh on each call, so they can serve as the
 * condition WaitFor polls.
 */
#include "BatchRunSupport.h"

#include "document/CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/Parameter.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

void PrepareDocuments() {
    AppContext& app = AppContext::Instance();
    app.m_programFolder = std::filesystem::path(ZEFCONF_PATH).parent_path().string() + "/";
    app.m_deviceType = 1;
    CKRN6Doc::RegisterDocClass();
}

}  // namespace

void SaveEmptyConfiguration(const std::string& path) {
    PrepareDocuments();
    CKRN6Doc document;
    ASSERT_TRUE(document.LoadDescription());
    ASSERT_TRUE(document.OnSaveDocument(path));
}

// A failed assertion returns from this function only, so the calling test runs on; the save comes
// last, so an unknown name or refused value leaves the file unsaved.
void EditConfiguration(const std::string& path, const std::map<std::string, std::string>& values) {
    PrepareDocuments();
    CKRN6Doc document;
    ASSERT_TRUE(document.OnOpenDocument(path));
    ASSERT_NE(document.m_root, nullptr);
    for (const auto& [name, value] : values) {
        Parameter* parameter = document.m_root->FindParameter(name, 0);
        ASSERT_NE(parameter, nullptr) << name;
        ASSERT_EQ(parameter->SetValueFromText(value, false), 1) << name << " = " << value;
    }
    ASSERT_TRUE(document.OnSaveDocument(path));
}

bool LogHas(const EmulatorProcess& emulator, const std::string& text) {
    for (const std::string& line : emulator.LogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Requests(const EmulatorProcess& emulator) {
    std::vector<std::string> requests;
    // Skips the four characters of " rx ": "0.5 rx 10 03" gives "10 03".
    for (const std::string& line : emulator.LogLines())
        if (const auto at = line.find(" rx "); at != std::string::npos) requests.push_back(line.substr(at + 4));
    return requests;
}

int RequestCount(const EmulatorProcess& emulator) { return static_cast<int>(Requests(emulator).size()); }

bool WaitFor(ZefconfProcess& program, const std::function<bool()>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        if (!program.Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Without IN_NONBLOCK the read in operator() would wait for an event. The file must exist already,
// as inotify watches existing paths.
FileClosed::FileClosed(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0) inotify_add_watch(m_fd, path.c_str(), IN_CLOSE);
}

FileClosed::~FileClosed() {
    if (m_fd >= 0) close(m_fd);
}

bool FileClosed::operator()() {
    // The events are not examined: one successful read sets the flag, which then stays set.
    alignas(inotify_event) char events[4096];
    while (!m_closed && m_fd >= 0 && read(m_fd, events, sizeof events) > 0) m_closed = true;
    return m_closed;
}

// Sections are ignored and the first match wins; an empty value looks like a missing name.
std::string IniValue(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
    return {};
}

void BatchRun::WriteSettings(const std::string& text) const {
    std::filesystem::create_directories(folder.File("config/KESMAR"));
    WriteFile(folder.File("config/KESMAR/ZEF.conf"), "[General]\n" + text);
}
