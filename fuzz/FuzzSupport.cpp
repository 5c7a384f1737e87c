/*
 * Gives the fuzz targets their shared set-up, the stored form of a document and the abort on a
 * broken property; only an ArchiveError becomes an empty result, so any other exception reaches
 * the fuzzer.
 */
#include "FuzzSupport.h"

#include "document/CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/Archive.h"

#include <cstdio>
#include <cstdlib>

void InstallSilentUserInterface() {
    static SilentUserInterface ui;
    AppContext::Instance().SetUi(&ui);
    CKRN6Doc::RegisterDocClass();
}

std::optional<std::string> SavedBytes(const CKRN6Doc& document) {
    ArchiveWriter archive;
    try {
        document.Serialize(archive);
    } catch (const ArchiveError&) {
        return std::nullopt;
    }
    return archive.Bytes();
}

void Require(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}
