// A module description of fixtures/, loaded by the description loader into a document whose device model
// is the module model under test, so that each model answers from a real tree.
#pragma once

#include "DescribedDocument.h"
#include "IoStateFakes.h"
#include "devices/BaseDevice.h"
#include "document/DeviceModelFactory.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

inline std::string ModuleFixture(const std::string& name) {
    std::ifstream in(std::string(ZEF_MODULE_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using MakeModel = std::function<std::unique_ptr<BaseDevice::CBaseDevice>(DocumentAccess*)>;

template <class Model>
MakeModel Make() {
    return [](DocumentAccess* document) { return std::make_unique<Model>(document); };
}

class ModuleModelFactory : public DeviceModelFactory {
public:
    explicit ModuleModelFactory(MakeModel make) : m_make(std::move(make)) {}
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& document) override { return m_make(&document); }

private:
    MakeModel m_make;
};

// The fixture's document with the model that `make` builds as its current device model.
class ModuleDocument {
public:
    ModuleDocument(const std::string& fixture, MakeModel make)
        : m_factory(std::move(make)), m_described(ModuleFixture(fixture), 0, &m_factory) {
        EXPECT_TRUE(m_described.loaded) << fixture;
    }

    CKRN6Doc& Doc() { return *m_described.doc; }
    BaseDevice::CBaseDevice& Model() { return *BaseDevice::CBaseDevice::Of(m_described.doc->DeviceModel()); }
    template <class T>
    T& ModelAs() {
        auto* model = dynamic_cast<T*>(m_described.doc->DeviceModel());
        EXPECT_NE(model, nullptr);
        return *model;
    }
    Parameter* Main(const std::string& name, int index = 0) { return Doc().m_root->FindParameter(name, index); }
    Parameter* Polled(const std::string& name, int index = 0) { return Doc().m_scanners->FindParameter(name, index); }

private:
    ModuleModelFactory m_factory;
    DescribedDocument m_described;
};

// A comma locale for the numbers while it lives (the C locale where the system has none), so a formatting
// that followed LC_NUMERIC would show.
class ScopedCommaLocale {
public:
    ScopedCommaLocale() {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_saved = previous ? previous : "C";
        std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    }
    ~ScopedCommaLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }

private:
    std::string m_saved;
};
