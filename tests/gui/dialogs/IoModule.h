// An input/output module for the tests of the input/output-state dialog: a polled-values tree with one
// branch per input (counters "r.Cou" unless named otherwise), one per output ("r.oe") and the inputs' bit
// word ("r.cn"), and a device model that lays them out as the combined modules do.
#pragma once

#include "devices/BaseDevice.h"
#include "link/DocumentAccess.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <memory>
#include <string>
#include <vector>

class IoModuleDocument : public DocumentAccess {
public:
    IoModuleDocument(int inputs, int outputs, const std::string& inputName = "r.Cou") {
        for (int i = 0; i < inputs; ++i) inputCounters.push_back(&Add(inputName, i, "int", "Счетчик"));
        for (int i = 0; i < outputs; ++i) {
            Parameter& p = Add("r.oe", i, "int", Text::Format("Выход %d", i + 1));
            p.m_min = 0;
            p.m_max = 1;
            this->outputs.push_back(&p);
        }
        inputBits = &Add("r.cn", 0, "int", "Состояние входов");
        inputBits->m_value = "0";
    }

    DescBranch* MainTree() const override { return nullptr; }
    DescBranch* ScannersTree() const override { return const_cast<DescBranch*>(&m_scanners); }
    const std::vector<DescParameter>& DeclaredParameters() const override { return m_declared; }
    bool SendInitCommand(std::string&) override { return true; }
    void OnInitCommand() override {}
    void SetModifiedFlag(bool) override {}

    std::vector<Parameter*> inputCounters;
    std::vector<Parameter*> outputs;
    Parameter* inputBits = nullptr;

private:
    // Each instance in a branch of its own, as a branch line of the description makes them.
    Parameter& Add(const std::string& name, int index, const std::string& type, const std::string& comment) {
        auto branch = std::make_unique<DescBranch>(name, 1, index + 1, 2, 3);
        auto p = std::make_unique<Parameter>(name);
        p->m_indexed = 1;
        p->m_linearIndex = index;
        p->m_registerCount = 1;
        p->m_type = type;
        p->m_comment = comment;
        p->m_value = "0";
        Parameter& added = *p;
        branch->m_parameters.push_back(std::move(p));
        m_scanners.m_children.push_back(std::move(branch));
        return added;
    }

    DescBranch m_scanners{"Состояние", 1, 1, 2, 3};
    std::vector<DescParameter> m_declared;
};

class IoModuleModel : public BaseDevice::CBaseDevice {
public:
    IoModuleModel(DocumentAccess& document, bool inputs, bool outputs)
        : CBaseDevice(&document), m_inputs(inputs), m_outputs(outputs) {}

    bool HasInputs() const override { return m_inputs; }
    bool HasOutputs() const override { return m_outputs; }
    std::string GetInputsParamName() const override { return "r.Cou"; }
    std::string GetOutputsParamName() const override { return "r.oe"; }
    void GetFirstInputRect(BaseDevice::Rect& rect) const override { rect = {14, 22, 30, 40}; }
    void GetFirstOutputRect(BaseDevice::Rect& rect) const override { rect = {34, 22, 50, 40}; }
    int GetInputStepX() const override { return 19; }
    int GetOutputStepX() const override { return 39; }
    std::string GetStateWindowTitle() const override {
        if (m_inputs && m_outputs) return CBaseDevice::GetStateWindowTitle();
        return m_inputs ? "\nСостояние входов" : "\nСостояние выходов";
    }

private:
    bool m_inputs;
    bool m_outputs;
};
