// The root of the model's classes, with the run-time class records the archive needs.
//
// An archive names a class by its name and schema the first time it occurs; reading one back asks the
// registry of run-time classes whether the name belongs to the program. Kind tests elsewhere use
// dynamic_cast; the record only carries what the archive stores.
#pragma once

#include <cstdint>
#include <string_view>

class ModelObject;

struct RuntimeClass {
    const char* name;
    std::uint16_t schema;
    const RuntimeClass* base;     // null at the root
    ModelObject* (*create)();     // null for classes that an archive never creates

    bool IsDerivedFrom(const RuntimeClass& other) const;

    // The registry of archived classes: the program's classes register once at start-up.
    static void Register(const RuntimeClass& cls);
    static const RuntimeClass* FromName(std::string_view name);
};

class ModelObject {
public:
    virtual ~ModelObject() = default;
    virtual const RuntimeClass& GetRuntimeClass() const = 0;
    bool IsKindOf(const RuntimeClass& cls) const { return GetRuntimeClass().IsDerivedFrom(cls); }
};

// Registers the archived classes of the model (idempotent; the archive reader calls it before it looks a
// class up, so no caller can forget it).
void RegisterModelClasses();
