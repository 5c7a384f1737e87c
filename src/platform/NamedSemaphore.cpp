#include "NamedSemaphore.h"

#include <cerrno>
#include <fcntl.h>

std::string NamedSemaphore::SystemName(const std::string& name) {
    return name.starts_with('/') ? name : "/" + name;
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::Open(const std::string& name) {
    const std::string systemName = SystemName(name);
    // Whether this run made the semaphore decides whether it removes it; the other program may make or
    // remove it at the same moment, so the two opens are tried in turn a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        sem_t* semaphore = sem_open(systemName.c_str(), O_CREAT | O_EXCL, 0600, 0);
        if (semaphore != SEM_FAILED)
            return std::unique_ptr<NamedSemaphore>(new NamedSemaphore(semaphore, systemName, true));
        if (errno != EEXIST) return nullptr;
        semaphore = sem_open(systemName.c_str(), 0);
        if (semaphore != SEM_FAILED)
            return std::unique_ptr<NamedSemaphore>(new NamedSemaphore(semaphore, systemName, false));
        if (errno != ENOENT) return nullptr;
    }
    return nullptr;
}

NamedSemaphore::~NamedSemaphore() {
    sem_close(m_semaphore);
    if (m_created) sem_unlink(m_name.c_str());
}

bool NamedSemaphore::IsSet() const {
    int value = 0;
    return sem_getvalue(m_semaphore, &value) == 0 && value > 0;
}

bool NamedSemaphore::Take() { return sem_trywait(m_semaphore) == 0; }
