/*
 * Holds the process-wide registry of class records and tests kinship by following base pointers; a
 * mutex guards the list.
 */
#include "ModelObject.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<const RuntimeClass*> classes;
};

// Built on first use, so it exists whenever the first registration comes.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool RuntimeClass::IsDerivedFrom(const RuntimeClass& other) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const RuntimeClass* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

void RuntimeClass::Register(const RuntimeClass& cls) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const RuntimeClass* c : r.classes)
        if (c == &cls) return;
    r.classes.push_back(&cls);
}

const RuntimeClass* RuntimeClass::FromName(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    for (const RuntimeClass* c : r.classes)
        if (name == c->name) return c;
    return nullptr;
}
