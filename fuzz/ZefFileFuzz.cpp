// The configuration file (.zef) reader: whatever the bytes, a load either refuses them or gives a tree
// whose saved form loads again into the same saved form.
#include "FuzzSupport.h"

#include "document/CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/Archive.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// Loads the bytes as a file that was opened, into a document of its own.
bool Load(CKRN6Doc& document, const std::string& bytes) {
    AppContext::Instance().m_deviceType = -1;
    ArchiveReader archive(bytes);
    return document.Serialize(archive, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallSilentUserInterface();
    // The shipped container, for the description of the device type a file names.
    AppContext::Instance().m_programFolder = ZEF_FUZZ_PROGRAM_FOLDER;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::optional<std::string> saved;
    {
        CKRN6Doc document;
        if (!Load(document, bytes)) return 0;
        saved = SavedBytes(document);
        // A text that code page 1251 cannot hold (the file may store texts in UTF-16) is not saved.
        if (!saved) return 0;
    }
    CKRN6Doc again;
    Require(Load(again, *saved), "a saved configuration loads again");
    Require(SavedBytes(again) == saved, "a reloaded configuration saves the same bytes");
    return 0;
}
