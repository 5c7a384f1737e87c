// The configuration file (".zef") as a whole: its header, reading it from disk, and the look at the
// header that comes before a file is opened.
//
// Header: the class tag of CKRN6Doc (0xFFFF, schema, name length 8, "CKRN6Doc"), then by schema: 3
// nothing, 4 a 4-byte value nobody reads, 5 the device-type byte. The main tree's branch record follows.
#pragma once

#include <cstdint>
#include <string>

class ArchiveReader;

namespace ConfigurationFile {

// No configuration file comes near this; a bigger file is not one.
inline constexpr std::uintmax_t kMaxFileSize = 16u << 20;

struct Header {
    std::uint16_t schema = 0;
    int deviceType = -1;  // the stored byte; -1 when the schema stores none
};

// Reads the class tag and the schema's header fields. Throws ArchiveError when the bytes are no
// configuration file or end inside the header.
Header ReadHeader(ArchiveReader& archive);

// The whole file; false when it cannot be read or is too big to be a configuration file.
bool ReadAll(const std::string& path, std::string& bytes);

enum class Peek {
    Open,           // open it
    OpenConfirmed,  // open it: the user has agreed to load another device type's configuration
    KeepCurrent,    // keep the current document (the user declined, or the file is no configuration file)
};

// What CKRN6App::OpenDocumentFile decides before the document opens `path`: a file that is no
// configuration file shows message 185; a file of another device type than the current one asks string
// 165 (in a batch run, which nobody can answer, it is refused with the exit status ForeignDeviceType).
Peek PeekBeforeOpen(const std::string& path);

// Asks string 165 when a file's device type differs from the current one; true when loading may go on.
// Sets the exit status ForeignDeviceType when a batch run refuses it.
bool AcceptDeviceType(int fileDeviceType);

}  // namespace ConfigurationFile
