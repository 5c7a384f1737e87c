// A user interface that records every message box and answers from a script.
#pragma once

#include "model/UserInterface.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class RecordingUserInterface : public UserInterface {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned style;
    };

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        std::lock_guard lock(m_lock);
        boxes.push_back({text, caption, style});
        if (!answers.empty()) {
            int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (style & 0x0F) == Mb::YesNo || (style & 0x0F) == Mb::YesNoCancel ? Mb::IdYes : Mb::IdOk;
    }
    bool HasMainWindow() const override { return mainWindow; }
    bool IsMenuItemChecked(int id) const override {
        std::lock_guard lock(m_lock);
        auto it = checks.find(id);
        return it != checks.end() && it->second;
    }
    void SetMenuItemChecked(int id, bool on) override {
        std::lock_guard lock(m_lock);
        checks[id] = on;
    }

    std::vector<Box> boxes;
    std::deque<int> answers;  // answers to the next boxes, in order; then Yes or OK
    std::map<int, bool> checks;
    bool mainWindow = true;

private:
    mutable std::mutex m_lock;
};

// Installs a recording interface for the lifetime of a test.
class ScopedUserInterface {
public:
    ScopedUserInterface();
    ~ScopedUserInterface();
    RecordingUserInterface ui;
};
