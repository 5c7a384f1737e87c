// A POSIX named semaphore in place of the platform's named manual-reset event: another program opens it
// by name and posts it to ask this one to end.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <semaphore.h>

class NamedSemaphore {
public:
    // Opens the semaphore of that name, creating it (count 0, owner only) when missing. A name without a
    // leading "/" gets one. Null when the system refuses the name or the semaphore.
    static std::unique_ptr<NamedSemaphore> Open(const std::string& name);

    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // Whether the count is above 0. The count is only looked at, never taken: like the manual-reset event
    // it stands for, a posted semaphore stays set for every program that watches it.
    bool IsSet() const;
    void Set();

    const std::string& Name() const { return m_name; }

    // "/name" for "name"; names that already begin with "/" are kept.
    static std::string SystemName(const std::string& name);

private:
    NamedSemaphore(sem_t* semaphore, std::string name) : m_semaphore(semaphore), m_name(std::move(name)) {}

    sem_t* m_semaphore;
    std::string m_name;
};
