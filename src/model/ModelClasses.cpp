#include "ModelObject.h"

#include <mutex>

void RegisterModelClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The archived classes of the model register here as they are added.
    });
}
