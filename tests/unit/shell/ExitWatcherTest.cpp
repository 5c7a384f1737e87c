#include "app/ExitWatcher.h"

#include "platform/NamedSemaphore.h"

#include "model/Text.h"

#include <gtest/gtest.h>

#include <semaphore.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

using Fired = ExitWatcher::Fired;

// Long enough never to pass in a passing test; the waits end as soon as something fires.
constexpr int kBound = 10000;

// A semaphore of a name of this test's own, gone afterwards.
class ExternalEvent {
public:
    ExternalEvent() : m_name(Text::Format("/ZefTest_Watcher_%d", static_cast<int>(getpid()))) {
        sem_unlink(m_name.c_str());
        m_event = NamedSemaphore::Open(m_name);
    }
    ~ExternalEvent() { sem_unlink(m_name.c_str()); }

    // What the calling program does: open the semaphore by name and post it.
    void PostFromOutside() const {
        sem_t* caller = sem_open(m_name.c_str(), 0);
        ASSERT_NE(caller, SEM_FAILED);
        sem_post(caller);
        sem_close(caller);
    }
    NamedSemaphore* Get() const { return m_event.get(); }

private:
    std::string m_name;
    std::unique_ptr<NamedSemaphore> m_event;
};

void (*CurrentHandler(int signal))(int) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

}  // namespace

TEST(ExitWatcher, TheApplicationExitEventStopsTheWait) {
    Event appExit;
    ExitWatcher watcher(appExit, nullptr);
    Fired fired = Fired::TimedOut;
    std::thread waiting([&] { fired = watcher.Wait(); });
    appExit.Set();
    waiting.join();
    EXPECT_EQ(fired, Fired::AppExit);
}

TEST(ExitWatcher, TheExternalEventPostedByAnotherProgram) {
    ExternalEvent external;
    ASSERT_NE(external.Get(), nullptr);
    Event appExit;
    ExitWatcher watcher(appExit, external.Get());
    EXPECT_EQ(watcher.Wait(0), Fired::TimedOut);

    Fired fired = Fired::TimedOut;
    std::thread waiting([&] { fired = watcher.Wait(kBound); });
    external.PostFromOutside();
    waiting.join();
    EXPECT_EQ(fired, Fired::ExternalEvent);
    // The run took the post it ended on: a run started now waits for a post of its own.
    EXPECT_FALSE(external.Get()->IsSet());
    EXPECT_EQ(watcher.Wait(0), Fired::TimedOut);
    external.PostFromOutside();
    external.PostFromOutside();
    EXPECT_EQ(watcher.Wait(kBound), Fired::ExternalEvent);
    EXPECT_TRUE(external.Get()->IsSet());
    EXPECT_EQ(watcher.Wait(kBound), Fired::ExternalEvent);

    // Both set: the application's own exit is reported first.
    appExit.Set();
    EXPECT_EQ(watcher.Wait(kBound), Fired::AppExit);
}

TEST(ExitWatcher, TermAndIntArriveAsSignalsAndTheHandlersGoBack) {
    const auto termBefore = CurrentHandler(SIGTERM);
    const auto intBefore = CurrentHandler(SIGINT);
    {
        Event appExit;
        ExitWatcher watcher(appExit, nullptr);
        ASSERT_TRUE(watcher.HoldsSignals());
        for (int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(signal);
            // Sent before the wait: it is not lost.
            ASSERT_EQ(kill(getpid(), signal), 0);
            EXPECT_EQ(watcher.Wait(kBound), Fired::Signal);
            EXPECT_EQ(watcher.LastSignal(), signal);
        }
        Fired fired = Fired::TimedOut;
        std::thread waiting([&] { fired = watcher.Wait(kBound); });
        kill(getpid(), SIGTERM);
        waiting.join();
        EXPECT_EQ(fired, Fired::Signal);

        // One watcher holds the signals at a time.
        ExitWatcher second(appExit, nullptr);
        EXPECT_FALSE(second.HoldsSignals());
    }
    EXPECT_EQ(CurrentHandler(SIGTERM), termBefore);
    EXPECT_EQ(CurrentHandler(SIGINT), intBefore);
}
