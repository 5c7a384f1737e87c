// A POSIX named semaphore, the run's exit event: another program opens it by name and posts it to ask
// this one to end.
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

    // Removes the name when this object created the semaphore: the next run of that name starts afresh.
    // A semaphore that was there before belongs to whoever made it and stays.
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // Whether the count is above 0, without taking a post.
    bool IsSet() const;
    // Takes one post when there is one. A run takes the post it ends on, so a later run of the same name
    // does not end at once on the same request.
    bool Take();

    const std::string& Name() const { return m_name; }

    // "/name" for "name"; names that already begin with "/" are kept.
    static std::string SystemName(const std::string& name);

private:
    NamedSemaphore(sem_t* semaphore, std::string name, bool created)
        : m_semaphore(semaphore), m_name(std::move(name)), m_created(created) {}

    sem_t* m_semaphore;
    std::string m_name;
    bool m_created;
};
