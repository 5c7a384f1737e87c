// The description container reader: whatever the file, opening it, listing it and inflating or reading
// the records of each of its streams ends, within the limits on sizes.
#include "FuzzSupport.h"

#include "model/CompressedStorage.h"

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InstallSilentUserInterface();
    // libgsf warns about every damaged compound file it meets; printing that is most of a run's time.
    g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    const char* folder = std::getenv("TMPDIR");
    g_path = std::string(folder && *folder ? folder : "/tmp") + "/zef-fuzz-container-" + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (FILE* file = std::fopen(g_path.c_str(), "wb")) {
        const bool written = std::fwrite(data, 1, size, file) == size;
        Require(std::fclose(file) == 0 && written, "the input is written to its file");
    }
    {
        CompressedStorage storage(g_path, false);
        std::vector<std::string> names;
        if (storage.ListStreams(names)) {
            for (const char* type : {"zef10.tree", "zef100.tree", "zef10old.tree", "zef100old.tree"})
                names.emplace_back(type);
            for (const std::string& name : names) {
                std::string text;
                const std::uint32_t length = storage.ExtractStream(name, text);
                Require(length == text.size() && text.size() <= CompressedStorage::kMaxTextSize,
                        "an inflated text is as long as it says and no longer than the limit");
                std::vector<std::uint8_t> record;
                std::uint64_t position = 0;
                for (int i = 0; i < 64 && storage.ReadRecord(name, record, position) > 0; ++i) {
                }
            }
        }
    }
    unlink(g_path.c_str());
    return 0;
}
