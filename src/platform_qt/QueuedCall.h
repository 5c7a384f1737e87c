// A call made on the thread of a Qt object from another thread, queued behind the events already posted
// to it (QMetaObject::invokeMethod with a queued connection; dropped when the object is gone).
//
// What one thread put into the call and what the other did with it are handed over through a lock of the
// program's own: when the call is made, when it has run, and when it is destroyed, which happens on
// whichever thread lets go of it last. Qt orders the two threads as well, but with locks and counters
// inside Qt that ThreadSanitizer cannot see (Qt is not built with it): without this lock every hand-over
// would read as a data race, and a real one would be lost among them.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

template <typename F>
class QueuedCall {
public:
    explicit QueuedCall(F call) : m_call(std::move(call)) { HandOver(); }
    QueuedCall(QueuedCall&& other) : m_call(std::move(other.m_call)) { HandOver(); }
    QueuedCall(const QueuedCall& other) : m_call(other.m_call) { HandOver(); }
    QueuedCall& operator=(const QueuedCall&) = delete;
    ~QueuedCall() { HandOver(); }

    void operator()() {
        HandOver();
        m_call();
        HandOver();
    }

private:
    static void HandOver() {
        static std::mutex lock;
        std::lock_guard handedOver(lock);
    }

    F m_call;
};

template <typename F>
void QueueCall(QObject* receiver, F call) {
    QMetaObject::invokeMethod(receiver, QueuedCall<F>(std::move(call)), Qt::QueuedConnection);
}
