// A device link for the connection-setup worker: it answers at the speeds the device listens to and can
// hold an attempt until the test lets it go.
#pragma once

#include "app/dialogs/SetupWorker.h"
#include "model/NetRS485prg.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class FakeSetupConnector : public PreStart::SetupConnector {
public:
    // Long enough never to be reached by a worker that behaves; the tests wait for events, not for time.
    static constexpr auto kPatience = std::chrono::seconds(20);

    explicit FakeSetupConnector(Elements::NetRS485prg& settings) : m_settings(settings) {}

    bool Connect() override {
        std::unique_lock lock(m_lock);
        m_attempts.push_back(m_settings.GetValue("0x0005"));
        m_changed.notify_all();
        if (m_holdAttempt == static_cast<int>(m_attempts.size()))
            m_changed.wait(lock, [this] { return m_released; });
        return m_deviceSpeeds.count(m_attempts.back()) > 0;
    }
    void ReopenPort() override {
        std::lock_guard lock(m_lock);
        m_reopenedAt.push_back(m_settings.GetValue("0x0005"));
    }

    void ListenAt(const std::string& speed) { m_deviceSpeeds.insert(speed); }
    // The attempt with this number (from 1) waits for Release.
    void HoldAttempt(int number) { m_holdAttempt = number; }
    // False when the attempt never came.
    bool WaitForAttempt(int number) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kPatience, [&] { return static_cast<int>(m_attempts.size()) >= number; });
    }
    void Release() {
        std::lock_guard lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<std::string> Attempts() const {
        std::lock_guard lock(m_lock);
        return m_attempts;
    }
    std::vector<std::string> ReopenedAt() const {
        std::lock_guard lock(m_lock);
        return m_reopenedAt;
    }

private:
    Elements::NetRS485prg& m_settings;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::set<std::string> m_deviceSpeeds;
    std::vector<std::string> m_attempts;
    std::vector<std::string> m_reopenedAt;
    int m_holdAttempt = 0;
    bool m_released = false;
};
