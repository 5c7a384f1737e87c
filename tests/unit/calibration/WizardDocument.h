// A module description of fixtures/ loaded as the wizard's document, which counts the INIT commands sent
// through it and keeps its trees at hand; with a recording user interface, the settings store holding the
// access codes, and a recording link for the wizard's exchanges.
#pragma once

#include "InitCountingDocument.h"
#include "ModuleDocument.h"
#include "RecordingLink.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WizardFixture : public testing::Test {
protected:
    WizardFixture(const std::string& fixture, MakeModel make) : module(fixture, std::move(make)), document(module.Doc()) {}

    void SetUp() override {
        AppContext::Instance().SetUi(&ui);
        AppContext::Instance().SetSettings(&settings);
    }
    void TearDown() override {
        AppContext::Instance().SetUi(nullptr);
        AppContext::Instance().SetSettings(nullptr);
    }
    void SetCode(const char* setting, const char* code) { settings.Write(SettingsStore::Scope::User, setting, code); }

    Parameter* Main(const std::string& name, int index = 0) { return module.Main(name, index); }
    Parameter* Polled(const std::string& name, int index = 0) { return module.Polled(name, index); }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : ui.boxes) texts.push_back(b.text);
        return texts;
    }

    RecordingUserInterface ui;
    MemorySettingsStore settings;
    ModuleDocument module;
    InitCountingDocument document;
    RecordingLink link;
};
