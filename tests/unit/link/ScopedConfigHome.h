// A temporary $XDG_CONFIG_HOME with the INI settings store installed for the lifetime of a test.
#pragma once

#include "model/AppContext.h"
#include "platform_qt/IniSettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

// Changes the process-wide environment and the AppContext singleton, so two lifetimes must not
// overlap: the end of either one leaves AppContext without a store.
class ScopedConfigHome {
public:
    ScopedConfigHome() {
        char pattern[] = "/tmp/zef-config-XXXXXX";
        if (mkdtemp(pattern)) m_root = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_previous = old;
        setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        // Comes after setenv so that the store finds its files under the new directory.
        Reopen();
    }
    ~ScopedConfigHome() {
        // AppContext holds a plain pointer to the store owned here, so it is cleared before the
        // store is destroyed; Reopen() keeps the same order.
        AppContext::Instance().SetSettings(nullptr);
        m_store.reset();
        if (m_previous) setenv("XDG_CONFIG_HOME", m_previous->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(m_root);
    }

    // A fresh store on the same files, as the next run of the program would see them.
    void Reopen() {
        AppContext::Instance().SetSettings(nullptr);
        m_store = std::make_unique<IniSettingsStore>();
        AppContext::Instance().SetSettings(m_store.get());
    }

    // A missing file gives an empty text, just as an empty file does.
    std::string File(const std::string& name) const {
        std::ifstream in(m_root / "KESMAR" / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(m_root / "KESMAR");
        std::ofstream(m_root / "KESMAR" / name) << text;
    }

    IniSettingsStore& Store() { return *m_store; }
    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
    // Without a value when the variable was not set, so that the destructor removes it again
    // instead of leaving it empty.
    std::optional<std::string> m_previous;
    std::unique_ptr<IniSettingsStore> m_store;
};
