// Waits for the end of the device's running operation: its dialog closes before the follow-ups (INIT, the
// range question, the batch notifications), which the exchange thread runs after it has given the exchange
// lock back; then for a polled read that holds the lock.
#pragma once

#include "link/Device.h"
#include "model/AppContext.h"

#include <chrono>
#include <mutex>
#include <thread>

inline void SettleExchange(const Device* device) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device && device->IsOperationRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(AppContext::Instance().m_deviceLock);
}
