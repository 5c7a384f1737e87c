#include "ScanResultQueue.h"

void ScanResultQueue::Push(std::unique_ptr<ScanRecord> record) {
    std::lock_guard lock(m_lock);
    m_records.push_back(std::move(record));
}

std::unique_ptr<ScanRecord> ScanResultQueue::Pop() {
    std::lock_guard lock(m_lock);
    if (m_records.empty()) return nullptr;
    auto record = std::move(m_records.front());
    m_records.pop_front();
    return record;
}

void ScanResultQueue::DeleteAll() {
    std::lock_guard lock(m_lock);
    m_records.clear();
}

std::size_t ScanResultQueue::Size() const {
    std::lock_guard lock(m_lock);
    return m_records.size();
}

bool ScanResultQueue::IsHeld() const {
    std::lock_guard lock(m_lock);
    return m_holds > 0;
}

ScanResultHold::ScanResultHold(ScanResultQueue& queue, const std::atomic<ScanResultSink*>& sink)
    : m_queue(queue), m_sink(sink) {
    std::lock_guard lock(m_queue.m_lock);
    ++m_queue.m_holds;
}

ScanResultHold::~ScanResultHold() {
    {
        std::lock_guard lock(m_queue.m_lock);
        if (--m_queue.m_holds > 0 || m_queue.m_records.empty()) return;
    }
    if (ScanResultSink* sink = m_sink.load()) sink->PostScanResult();
}
