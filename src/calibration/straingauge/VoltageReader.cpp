#include "VoltageReader.h"

#include "model/Parameter.h"

namespace CalibrationSG {

VoltageReader::VoltageReader(std::chrono::milliseconds period) : m_period(period) {}

VoltageReader::~VoltageReader() { Stop(); }

void VoltageReader::Start(CalibrationLink link, const Parameter* voltage, Report report) {
    if (IsRunning() || !voltage) return;
    // The thread's own template, made here: the tree's parameter is the user-interface thread's.
    auto copy = std::make_shared<Parameter>(*voltage);
    copy->TakeExchangeSettings(*voltage);
    {
        std::lock_guard lock(m_lock);
        m_stop = false;
    }
    m_thread = std::thread(&VoltageReader::Run, this, link, std::shared_ptr<const Parameter>(copy), std::move(report));
}

void VoltageReader::Stop() {
    if (!IsRunning()) return;
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void VoltageReader::Run(CalibrationLink link, std::shared_ptr<const Parameter> voltage, Report report) {
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        lock.unlock();
        const ExchangeOutcome read = link.ReadPolled(*voltage);
        if (!read.done) report(std::nullopt);
        else if (read.rawFloat) report(read.rawFloat);
        lock.lock();
        m_wake.wait_for(lock, m_period, [this] { return m_stop; });
    }
}

}  // namespace CalibrationSG
