// A document with two small trees built by hand: the main tree and the polled-values tree a wizard looks
// its parameters up in.
#pragma once

#include "link/DocumentAccess.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"

#include <memory>
#include <string>

class FakeDocument : public DocumentAccess {
public:
    Parameter* AddMain(const std::string& name, const std::string& type, const std::string& value,
                       const std::string& comment = {}) {
        return Add(m_main, name, type, value, comment);
    }
    Parameter* AddPolled(const std::string& name, const std::string& type, const std::string& value) {
        return Add(m_polled, name, type, value, {});
    }

    // The interface is const but hands out trees that can be changed, hence the cast. Changing a
    // tree this way is defined as long as the document object itself was not created const.
    DescBranch* MainTree() const override { return const_cast<DescBranch*>(&m_main); }
    DescBranch* ScannersTree() const override { return const_cast<DescBranch*>(&m_polled); }
    const std::vector<DescParameter>& DeclaredParameters() const override { return m_declared; }
    // Reports success and leaves the error text untouched.
    bool SendInitCommand(std::string&) override { return true; }
    void OnInitCommand() override {}
    void SetModifiedFlag(bool) override {}

private:
    static Parameter* Add(DescBranch& tree, const std::string& name, const std::string& type,
                          const std::string& value, const std::string& comment) {
        auto p = std::make_unique<Parameter>(name);
        p->m_type = type;
        // As a description gives it: a float in two registers, anything else in one.
        p->m_registerCount = type == "float" ? 2 : 1;
        p->m_value = value;
        p->m_comment = comment;
        tree.m_parameters.push_back(std::move(p));
        return tree.m_parameters.back().get();
    }

    DescBranch m_main;
    DescBranch m_polled;
    std::vector<DescParameter> m_declared;
};
