/*
 * Reads a configuration file's bytes and header, and decides whether a file of another device type
 * may be loaded. PeekBeforeOpen runs the whole chain on its own copy of the bytes and leaves the
 * document alone; a later open reads the file again. The current device type and the batch option
 * come from AppContext, which also receives the exit status of a refusal.
 */
#include "ConfigurationFile.h"

#include "CKRN6Doc.h"
#include "FillText.h"

#include "model/AppContext.h"
#include "model/Archive.h"
#include "model/DeviceTypes.h"
#include "model/ExitStatus.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr int kStringForeignDeviceType = 165;

}  // namespace

namespace ConfigurationFile {

Header ReadHeader(ArchiveReader& archive) {
    CKRN6Doc::RegisterDocClass();
    Header header;
    header.schema = archive.ReadClassTag(CKRN6Doc::classCKRN6Doc);
    // The four bytes are read only to move past them, so that the archive stands at the branch
    // record when the caller goes on. An unexpected schema is returned as it is, and the caller
    // has to judge it.
    if (header.schema == 4) archive.ReadInt32();
    else if (header.schema == 5) header.deviceType = archive.ReadByte();
    return header;
}

bool ReadAll(const std::string& path, std::string& bytes) {
    std::error_code error;
    // Asking for the size first keeps an oversized file out of memory. The length is checked again
    // after reading, because the file can grow in between.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && bytes.size() <= kMaxFileSize;
}

bool AcceptDeviceType(int fileDeviceType) {
    AppContext& app = AppContext::Instance();
    const int current = app.m_deviceType;
    // A negative current type means that none is chosen yet, so there is nothing to conflict with
    // and no question is asked.
    if (current < 0 || fileDeviceType == current) return true;
    if (app.m_options.IsBatch()) {
        app.m_exitStatus = ExitStatus::ForeignDeviceType;
        return false;
    }
    const std::string question = FillText(Resources::String(kStringForeignDeviceType),
                                          {DeviceTypeDisplayName(fileDeviceType), DeviceTypeDisplayName(current)});
    return app.Ui().MessageBox(question, "", Mb::YesNo | Mb::IconInformation) == Mb::IdYes;
}

Peek PeekBeforeOpen(const std::string& path) {
    AppContext& app = AppContext::Instance();
    std::string bytes;
    Header header;
    bool readable = ReadAll(path, bytes);
    if (readable) {
        try {
            ArchiveReader archive(bytes);
            header = ReadHeader(archive);
        } catch (const ArchiveError&) {
            readable = false;
        }
    }
    if (!readable) {
        if (app.m_options.IsBatch()) app.m_exitStatus = ExitStatus::FileNotLoaded;
        app.Ui().MessageBox(Resources::String(kStringNotAConfiguration), "", Mb::IconStop);
        return Peek::KeepCurrent;
    }
    // The load refuses a damaged type byte with its own message.
    if (header.schema <= 4 || !IsKnownDeviceType(header.deviceType) || header.deviceType == app.m_deviceType ||
        app.m_deviceType < 0)
        return Peek::Open;
    // OpenConfirmed lets the caller pass the consent on to the load, which would otherwise ask the
    // same question a second time.
    return AcceptDeviceType(header.deviceType) ? Peek::OpenConfirmed : Peek::KeepCurrent;
}

}  // namespace ConfigurationFile
