// The program's stored settings, as the model sees them.
//
// Two scopes: User holds the program's port settings and the user's own values (ZEF.conf), Machine the
// device registration values that every user of the computer shares (Devices.conf).
// The application implements this on INI files; tests and tools use the in-memory store.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

class SettingsStore {
public:
    enum class Scope { User, Machine };

    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> Read(Scope scope, const std::string& name) const = 0;
    virtual bool Write(Scope scope, const std::string& name, const std::string& value) = 0;
};

class MemorySettingsStore : public SettingsStore {
public:
    std::optional<std::string> Read(Scope scope, const std::string& name) const override;
    bool Write(Scope scope, const std::string& name, const std::string& value) override;

private:
    mutable std::mutex m_lock;
    std::map<std::pair<Scope, std::string>, std::string> m_values;
};
