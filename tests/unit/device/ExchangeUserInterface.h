// A user interface that plays the exchange dialog for tests: the dialog "shows" on the calling thread
// (the test's user-interface thread) and waits until the operation closes it, presses the abort button
// when the log reaches a given line, and records every line, state, posted command, dialog and wizard
// request and inserted menu item.
// A dialog that nothing closes gives up after kGiveUpMs and says so (`closedByGiveUp`), so a fault never
// hangs the tests.
#pragma once

#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ExchangeUserInterface : public RecordingUserInterface {
public:
    static constexpr int kGiveUpMs = 20000;

    bool RunExchangeDialog(int operation, const std::string& title, const ExchangeDialogCalls& calls) override {
        std::unique_lock lock(m_dialogLock);
        operations.push_back(operation);
        titles.push_back(title);
        lines.clear();
        open = true;
        lock.unlock();
        calls.opened();
        lock.lock();
        bool aborted = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
        while (open) {
            if (!aborted && abortAtLine >= 0 && static_cast<int>(lines.size()) >= abortAtLine) {
                aborted = true;
                lock.unlock();
                calls.abort();
                lock.lock();
                continue;
            }
            if (!aborted && whileOpen) {
                auto action = std::move(whileOpen);
                whileOpen = nullptr;
                lock.unlock();
                action();
                lock.lock();
                continue;
            }
            if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
                closedByGiveUp = true;
                open = false;
            }
        }
        return true;
    }
    void ExchangeDialogAddLine(const std::string& line, bool) override {
        std::lock_guard lock(m_dialogLock);
        if (!open) {
            ++callsWhileClosed;
            return;
        }
        lines.push_back(line);
        allLines.push_back(line);
        m_changed.notify_all();
    }
    void UpdateExchangeDialog(const ExchangeDialogState& s) override {
        std::lock_guard lock(m_dialogLock);
        if (!s.counter.empty()) counter = s.counter;
        if (s.total >= 0) total = s.total;
        if (s.position >= 0) position = s.position;
    }
    void CloseExchangeDialog() override {
        std::lock_guard lock(m_dialogLock);
        ++closes;
        open = false;
        m_changed.notify_all();
    }
    void PostMainWindowCommand(int id) override {
        std::lock_guard lock(m_dialogLock);
        posted.push_back(id);
    }
    // The calls that wait for the user-interface thread note whether the exchange lock was free: the
    // user-interface thread takes it too, so nobody may wait for it while holding the lock.
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override {
        NoteExchangeLock();
        return RecordingUserInterface::MessageBox(text, caption, style);
    }
    void ApplyNetworkSettings() override { ++networkApplies; }
    void SaveToCommandFile() override {
        NoteExchangeLock();
        ++saves;
    }
    int OpenDialog(int id) override {
        dialogs.push_back(id);
        return kDialogNotShown;
    }
    int OpenWizard(const WizardRequest& request) override {
        wizards.push_back(request);
        return kDialogNotShown;
    }
    struct MenuItem {
        int popup, before, command;
        std::string text;
        bool operator==(const MenuItem&) const = default;
    };
    void InsertMenuItem(int popup, int before, int command, const std::string& text) override {
        menuItems.push_back({popup, before, command, text});
    }
    void UpdateAllViews() override { ++viewUpdates; }

    // ---- script ----
    // Presses the abort button once the dialog holds this many lines (0: at once; -1: never).
    int abortAtLine = -1;
    // Runs once on the dialog's thread while it is open (for instance, stopping the threads).
    std::function<void()> whileOpen;

    // ---- record ----
    std::vector<int> operations;
    std::vector<std::string> titles;
    std::vector<std::string> lines;     // of the last dialog
    std::vector<std::string> allLines;  // of every dialog
    std::string counter;
    int total = -1, position = -1;
    int closes = 0;
    int callsWhileClosed = 0;
    bool open = false;
    bool closedByGiveUp = false;
    std::vector<int> posted;
    std::vector<int> dialogs;
    std::vector<WizardRequest> wizards;
    std::vector<MenuItem> menuItems;
    int networkApplies = 0, saves = 0, viewUpdates = 0;
    // One entry for each waiting call: whether another thread could have taken the exchange lock then.
    std::vector<bool> exchangeLockFree;

private:
    void NoteExchangeLock() {
        bool free = false;
        std::thread probe([&free] {
            std::unique_lock taken(AppContext::Instance().m_deviceLock, std::try_to_lock);
            free = taken.owns_lock();
        });
        probe.join();
        std::lock_guard lock(m_dialogLock);
        exchangeLockFree.push_back(free);
    }

    std::mutex m_dialogLock;
    std::condition_variable m_changed;
};

// Installs the interface for the lifetime of a test.
class ScopedExchangeUi {
public:
    ScopedExchangeUi() { AppContext::Instance().SetUi(&ui); }
    ~ScopedExchangeUi() { AppContext::Instance().SetUi(nullptr); }
    ExchangeUserInterface ui;
};
