// What the device link and the device models need of the document that owns them (the document lives in
// the application layer, above them).
#pragma once

#include "model/DescRecords.h"

#include <string>
#include <vector>

class DescBranch;

class DocumentAccess {
public:
    virtual ~DocumentAccess() = default;

    // The main tree and the polled-values tree; null while none is loaded.
    virtual DescBranch* MainTree() const = 0;
    virtual DescBranch* ScannersTree() const = 0;
    // The description's parameter templates, kept after loading.
    virtual const std::vector<DescParameter>& DeclaredParameters() const = 0;

    // Writes the "INIT" command; false on failure with the reason in `errorText`.
    virtual bool SendInitCommand(std::string& errorText) = 0;
    // Asks the user, then sends "INIT".
    virtual void OnInitCommand() = 0;
    // The document's values differ from the saved file.
    virtual void SetModifiedFlag(bool modified) = 0;
};
