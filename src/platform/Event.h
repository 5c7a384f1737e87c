// Events (manual or auto reset) and waiting on several of them at once, the lowest signalled one winning.
// Every waitable is a file descriptor, so events, timers and a serial port can be waited on together with
// poll().
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

class Waitable {
public:
    virtual ~Waitable() = default;
    // Readable while the object is signalled.
    virtual int Fd() const = 0;
    // Called when a wait picked this object: an auto-reset object takes its signal back. Returns false when
    // another waiter took it first (the wait then goes on).
    virtual bool Acquire() = 0;
};

class Event : public Waitable {
public:
    enum class ResetMode { Manual, Auto };

    explicit Event(ResetMode mode = ResetMode::Manual, bool initiallySet = false);
    ~Event() override;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Whether the event is signalled, without taking an auto-reset signal.
    bool IsSet() const;
    // Waits up to timeoutMs (-1: without limit); true when signalled (an auto-reset event is then reset).
    bool Wait(int timeoutMs);

    int Fd() const override { return m_fd; }
    bool Acquire() override;

private:
    int m_fd;
    ResetMode m_mode;
    // Counts the sets. The language's memory model does not count the descriptor's system calls as an
    // ordering, so what a thread wrote before setting the event is handed to the one that sees it set
    // through this counter (release when set, acquire when seen).
    std::atomic<std::uint64_t> m_sets{0};
};

// Waits until one of the objects is signalled and returns the lowest index among the signalled ones, or
// -1 when timeoutMs (-1: without limit) passed first.
int WaitAny(const std::vector<Waitable*>& objects, int timeoutMs);
inline int WaitAny(std::initializer_list<Waitable*> objects, int timeoutMs) {
    return WaitAny(std::vector<Waitable*>(objects), timeoutMs);
}
