/*
 * Keeps the settings in a map keyed by scope and name together, so one name can hold a separate
 * value in each scope.
 */
#include "SettingsStore.h"

std::optional<std::string> MemorySettingsStore::Read(Scope scope, const std::string& name) const {
    std::lock_guard lock(m_lock);
    auto it = m_values.find({scope, name});
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

bool MemorySettingsStore::Write(Scope scope, const std::string& name, const std::string& value) {
    std::lock_guard lock(m_lock);
    m_values[{scope, name}] = value;
    return true;
}
