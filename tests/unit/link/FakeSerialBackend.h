// A serial driver for tests: answers from a script, records RTS and every write, reports line-error
// counts. It never waits: a wait is ready while bytes are on the line, else it times out at once.
#pragma once

#include "link/SerialBackend.h"

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

class FakeSerialBackend : public SerialBackend {
public:
    using Clock = std::chrono::steady_clock;

    struct WriteCall {
        std::vector<std::uint8_t> bytes;
        Clock::time_point when;
    };

    // What the device sends once the next request has been written: each chunk is what one read returns.
    std::deque<std::vector<std::uint8_t>> incoming;
    // What is on the line now, before the next request (the rest of an earlier answer, a late one); the
    // bytes of `incoming` join it when a request is written.
    std::deque<std::vector<std::uint8_t>> onLine;
    // Error counts; nothing means the driver keeps none.
    std::optional<LineCounters> counters;
    // Called after every read with the number of reads so far (to move the counts, set the abort event...).
    std::function<void(int reads)> afterRead;
    // Called after every write with the number of writes so far.
    std::function<void(int writes)> afterWrite;
    bool flushSucceeds = true;
    bool hangUpWhenEmpty = false;

    std::vector<WriteCall> writes;
    std::vector<bool> rts;  // every RTS change in order
    // Bytes written and not yet gone from the line; a write only queues them, waiting until sent empties
    // the queue.
    std::size_t unsent = 0;
    std::vector<std::size_t> unsentAtRts;  // at every RTS change
    std::vector<Clock::time_point> sentAt;  // every wait until sent
    std::vector<int> readWaitTimeouts;  // ms
    int inputFlushes = 0;
    int reads = 0;
    bool open = false;
    std::optional<LineSettings> configured;

    int Open(const std::string&) override {
        open = true;
        return 7;
    }
    void Close(int) override { open = false; }
    std::optional<LineSettings> ReadSettings(int) override { return configured.value_or(LineSettings{}); }
    bool Configure(int, const LineSettings& s) override {
        configured = s;
        return true;
    }
    void RequestLowLatency(int) override {}
    bool SetRts(int, bool raised) override {
        rts.push_back(raised);
        unsentAtRts.push_back(unsent);
        return true;
    }
    long Write(int, const std::uint8_t* bytes, std::size_t count) override {
        writes.push_back({{bytes, bytes + count}, Clock::now()});
        unsent += count;
        if (afterWrite) afterWrite(static_cast<int>(writes.size()));
        onLine.insert(onLine.end(), incoming.begin(), incoming.end());
        incoming.clear();
        return static_cast<long>(count);
    }
    long Read(int, std::uint8_t* bytes, std::size_t count) override {
        if (onLine.empty()) return 0;
        std::vector<std::uint8_t>& chunk = onLine.front();
        const std::size_t n = std::min(count, chunk.size());
        std::copy_n(chunk.begin(), n, bytes);
        chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (chunk.empty()) onLine.pop_front();
        ++reads;
        if (afterRead) afterRead(reads);
        return static_cast<long>(n);
    }
    bool Flush(int, Queue queue) override {
        if (queue != Queue::Output) {
            ++inputFlushes;
            onLine.clear();
        }
        return flushSucceeds;
    }
    std::optional<LineCounters> Counters(int) override { return counters; }
    WaitResult WaitUntilSent(int, const Waitable& abort, int) override {
        if (static_cast<const Event&>(abort).IsSet()) return WaitResult::Aborted;
        unsent = 0;
        sentAt.push_back(Clock::now());
        return WaitResult::Ready;
    }
    WaitResult Wait(int, bool forWrite, const Waitable& abort, std::chrono::microseconds timeout) override {
        if (static_cast<const Event&>(abort).IsSet()) return WaitResult::Aborted;
        if (forWrite) return WaitResult::Ready;
        readWaitTimeouts.push_back(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count()));
        if (!onLine.empty()) return WaitResult::Ready;
        return hangUpWhenEmpty ? WaitResult::Failed : WaitResult::TimedOut;
    }
};
