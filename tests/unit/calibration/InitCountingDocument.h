// A document that hands on the trees of another and counts the INIT commands sent through it.
#pragma once

#include "link/DocumentAccess.h"

#include <string>
#include <vector>

class InitCountingDocument : public DocumentAccess {
public:
    explicit InitCountingDocument(DocumentAccess& inner) : m_inner(inner) {}
    DescBranch* MainTree() const override { return m_inner.MainTree(); }
    DescBranch* ScannersTree() const override { return m_inner.ScannersTree(); }
    const std::vector<DescParameter>& DeclaredParameters() const override { return m_inner.DeclaredParameters(); }
    bool SendInitCommand(std::string&) override {
        ++initCommands;
        return true;
    }
    void OnInitCommand() override {}
    void SetModifiedFlag(bool) override {}

    int initCommands = 0;

private:
    DocumentAccess& m_inner;
};
