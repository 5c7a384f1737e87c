// The program's stored settings on INI files:
//   <folder>/ZEF.conf      the user's values (the program's port settings)
//   <folder>/Devices.conf  the machine-wide device registration values
// The folder is $XDG_CONFIG_HOME/KESMAR (~/.config/KESMAR when the variable is unset). Values are stored
// under their own names, in the file's [General] section. A file that is there but is no regular one (a
// FIFO, a device) is never opened: its values are missing, and writes to it fail.
#pragma once

#include "model/SettingsStore.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IniSettingsStore : public SettingsStore {
public:
    IniSettingsStore();
    explicit IniSettingsStore(const std::string& folder);
    ~IniSettingsStore() override;

    std::optional<std::string> Read(Scope scope, const std::string& name) const override;
    // Written through to the file at once; false when the file cannot be written.
    bool Write(Scope scope, const std::string& name, const std::string& value) override;

    // The files that are there but are no regular ones, as they were when the store was made.
    std::vector<std::string> UnusableFiles() const;

    static std::string DefaultFolder();
    std::string FilePath(Scope scope) const;
    // Where the recent-file list lives.
    std::string ConfiguratorFilePath() const;

private:
    struct Files;
    std::string m_folder;
    mutable std::mutex m_lock;
    std::unique_ptr<Files> m_files;
};
