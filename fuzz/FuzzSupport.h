// What the fuzz targets share: a user interface that answers every box with its default and shows
// nothing, the saved form of a document, and the check that turns a broken property into a finding.
#pragma once

#include "model/UserInterface.h"

#include <optional>
#include <string>
#include <string_view>

class CKRN6Doc;

class SilentUserInterface : public UserInterface {
public:
    int MessageBox(const std::string&, const std::string&, unsigned style) override { return Mb::DefaultAnswer(style); }
    bool HasMainWindow() const override { return false; }
    bool IsMenuItemChecked(int) const override { return false; }
    void SetMenuItemChecked(int, bool) override {}
};

// Installs the silent user interface for the life of the process (from LLVMFuzzerInitialize).
void InstallSilentUserInterface();

// The configuration file the document saves; nothing when a text of it cannot be stored (the program's
// save refuses such a file with a message).
std::optional<std::string> SavedBytes(const CKRN6Doc& document);

// A property the input broke: it is named and the run ends, so libFuzzer keeps the input.
void Require(bool holds, std::string_view what);
