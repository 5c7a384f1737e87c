// What the batch-run tests share: configurations saved and edited (their bytes in ConfigurationBytes.h),
// the device's frame log, and the fixture that runs zefconf in a folder of its own.
#pragma once

#include "ConfigurationBytes.h"
#include "EmulatorProcess.h"
#include "ZefconfProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// A configuration of a ZEF100 whose every value is "Нет данных", as a new document saves it.
void SaveEmptyConfiguration(const std::string& path);
// The configuration file at `path` opened and saved again with the values edited as a user edits them in
// the tree: changed, and not yet written into the device.
void EditConfiguration(const std::string& path, const std::map<std::string, std::string>& values);

bool LogHas(const EmulatorProcess& emulator, const std::string& text);
// The requests the device took, in order: "10 03 00 15 00 01 96 8F".
std::vector<std::string> Requests(const EmulatorProcess& emulator);
int RequestCount(const EmulatorProcess& emulator);

// Waits (for at most a minute) until `ready` holds or the program has ended.
bool WaitFor(ZefconfProcess& program, const std::function<bool()>& ready);

// Tells when a process has closed the file it had open (inotify): the sign that a run got as far as
// trying it, where the run shows no other.
class FileClosed {
public:
    explicit FileClosed(const std::string& path);
    ~FileClosed();
    FileClosed(const FileClosed&) = delete;
    FileClosed& operator=(const FileClosed&) = delete;
    // Whether it has happened since the watch began; never waits.
    bool operator()();

private:
    int m_fd = -1;
    bool m_closed = false;
};

// The value `name` holds in the INI file's text, or nothing.
std::string IniValue(const std::string& text, const std::string& name);

inline constexpr const char* kIdentifyRequest = "rx 10 03 00 01 00 03";
inline constexpr const char* kNoData = "\xcd\xe5\xf2 \xe4\xe0\xed\xed\xfb\xf5";  // "Нет данных" in code page 1251

class BatchRun : public ::testing::Test {
protected:
    TestFolder folder;
    std::string Port(const EmulatorProcess& emulator) const { return "/port:" + emulator.Path(); }
    std::string Settings() const { return ReadFile(folder.File("config/KESMAR/ZEF.conf")); }
    void WriteSettings(const std::string& text) const;
    int Run(const std::vector<std::string>& arguments) {
        ZefconfProcess program(folder.Path(), arguments);
        return program.Wait();
    }
    // A read of the device into `name`.
    std::string ReadInto(const EmulatorProcess& emulator, const std::string& name) {
        EXPECT_EQ(Run({Port(emulator), "/read", "/close", name}), 0);
        return ReadFile(folder.File(name));
    }
};
