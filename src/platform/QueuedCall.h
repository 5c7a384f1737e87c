// A call made on the thread of a Qt object from another thread, queued behind the events already posted
// to it (QMetaObject::invokeMethod with a queued connection; dropped when the object is gone).
//
// What the calling thread put into the call is handed over through a lock of the program's own. Qt's event
// queue orders the two threads as well, but with locks inside Qt that ThreadSanitizer cannot see (Qt is not
// built with it): without this lock every hand-over would read as a data race, and a real one would be lost
// among them.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

template <typename F>
class QueuedCall {
public:
    explicit QueuedCall(F call) : m_call(std::move(call)) { Publish(); }
    QueuedCall(QueuedCall&& other) : m_call(std::move(other.m_call)) { Publish(); }
    QueuedCall(const QueuedCall& other) : m_call(other.m_call) { Publish(); }
    QueuedCall& operator=(const QueuedCall&) = delete;

    void operator()() {
        { std::lock_guard taken(HandOverLock()); }
        m_call();
    }

private:
    static std::mutex& HandOverLock() {
        static std::mutex lock;
        return lock;
    }
    // Releases what this thread wrote into the call to the thread that takes the lock next.
    static void Publish() { std::lock_guard published(HandOverLock()); }

    F m_call;
};

template <typename F>
void QueueCall(QObject* receiver, F call) {
    QMetaObject::invokeMethod(receiver, QueuedCall<F>(std::move(call)), Qt::QueuedConnection);
}
