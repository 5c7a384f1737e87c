// Polled results on their way from the polling thread to the view.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class Parameter;

// One polled result. The value is the text after a successful read, the error the text after a failed one;
// each holds at most 511 characters.
struct ScanRecord {
    int tag = 0;
    std::string value;
    std::string error;
    Parameter* parameter = nullptr;  // not owned
};

class ScanResultQueue {
public:
    void Push(std::unique_ptr<ScanRecord> record);
    // The oldest record, or null when the queue is empty; the caller owns it.
    std::unique_ptr<ScanRecord> Pop();
    void DeleteAll();
    std::size_t Size() const;

    // While held, the records wait in the queue: another thread has the trees (see ScanResultHold).
    bool IsHeld() const;

private:
    friend class ScanResultHold;

    mutable std::mutex m_lock;
    std::deque<std::unique_ptr<ScanRecord>> m_records;
    int m_holds = 0;
};

// The view's window: told after each push that a record waits, so that it takes the record on its own
// thread.
class ScanResultSink {
public:
    virtual ~ScanResultSink() = default;
    virtual void PostScanResult() = 0;
};

// For as long as it lives, polled results are not shown: an operation or a dialog's worker writes the
// trees' parameters meanwhile. On its way out the sink, when there is one, is told to show what waited.
class ScanResultHold {
public:
    ScanResultHold(ScanResultQueue& queue, const std::atomic<ScanResultSink*>& sink);
    ~ScanResultHold();
    ScanResultHold(const ScanResultHold&) = delete;
    ScanResultHold& operator=(const ScanResultHold&) = delete;

private:
    ScanResultQueue& m_queue;
    const std::atomic<ScanResultSink*>& m_sink;
};
