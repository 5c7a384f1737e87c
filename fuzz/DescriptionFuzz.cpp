// The description language and the tree builder: whatever the text, the load ends (within the limits on
// copies), and the tree it builds stores a configuration that loads back into a tree of the same text and
// stores the same bytes again.
#include "FuzzSupport.h"

#include "document/CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/Archive.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallSilentUserInterface();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AppContext::Instance().m_deviceType = 1;
    std::string saved;
    {
        CKRN6Doc document;
        document.LoadDescriptionText(text);
        if (!document.m_root) return 0;
        ArchiveWriter archive;
        try {
            document.m_root->Serialize(archive);
        } catch (const ArchiveError&) {
            // A name or comment that code page 1251 cannot hold is not stored; the save says so.
            return 0;
        }
        saved = archive.Bytes();
    }
    CKRN6Doc again;
    again.LoadDescriptionText(text);
    Require(again.m_root != nullptr, "the same text builds the main tree again");
    ArchiveReader reader(saved);
    try {
        again.m_root->Serialize(reader);
    } catch (const ArchiveError& error) {
        Require(false, error.what());
    }
    Require(reader.AtEnd(), "the reload takes every stored byte");
    ArchiveWriter archive;
    again.m_root->Serialize(archive);
    Require(archive.Bytes() == saved, "the reloaded tree stores the same bytes");
    return 0;
}
