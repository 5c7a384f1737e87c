#include "NamedSemaphore.h"

#include <fcntl.h>

std::string NamedSemaphore::SystemName(const std::string& name) {
    return name.starts_with('/') ? name : "/" + name;
}

std::unique_ptr<NamedSemaphore> NamedSemaphore::Open(const std::string& name) {
    const std::string systemName = SystemName(name);
    sem_t* semaphore = sem_open(systemName.c_str(), O_CREAT, 0600, 0);
    if (semaphore == SEM_FAILED) return nullptr;
    return std::unique_ptr<NamedSemaphore>(new NamedSemaphore(semaphore, systemName));
}

NamedSemaphore::~NamedSemaphore() { sem_close(m_semaphore); }

bool NamedSemaphore::IsSet() const {
    int value = 0;
    return sem_getvalue(m_semaphore, &value) == 0 && value > 0;
}

void NamedSemaphore::Set() { sem_post(m_semaphore); }
