// The trees of a strain-gauge module with four channels (fixture tare-weight.tree), behind a document
// whose initialisation can be made to fail.
#pragma once

#include "DescribedDocument.h"
#include "link/DocumentAccess.h"
#include "model/DescBranch.h"

#include <fstream>
#include <iterator>
#include <string>

class TareDocument : public DocumentAccess {
public:
    // Takes the path of the fixture, not its text; Read fetches the text before m_described is
    // built.
    explicit TareDocument(const std::string& fixture)
        : m_described(Read(fixture)) {}

    bool Loaded() const { return m_described.loaded; }
    DescBranch* MainTree() const override { return m_described.doc->m_root; }
    DescBranch* ScannersTree() const override { return m_described.doc->m_scanners; }
    const std::vector<DescParameter>& DeclaredParameters() const override {
        return m_described.doc->DeclaredParameters();
    }
    // initError is both switch and message: empty means success, anything else is returned as the
    // failure's text. The count goes up first, so failed calls are counted too.
    bool SendInitCommand(std::string& errorText) override {
        ++initCommands;
        errorText = initError;
        return initError.empty();
    }
    void OnInitCommand() override {}
    void SetModifiedFlag(bool) override {}

    std::string initError;
    int initCommands = 0;

private:
    // A file that cannot be opened gives an empty string, not an exception, so check Loaded()
    // before using the trees.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    DescribedDocument m_described;
};
