/*
 * Builds and takes apart compound files for the tests through libgsf, and packs or unpacks single
 * buffers through zlib. The two halves are separate: WriteRaw and ReadRaw move bytes as they are,
 * so a caller packs with Deflate before writing and unpacks with Inflate after reading.
 */
#include "ContainerFiles.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace ContainerFiles {

bool WriteRaw(const std::string& path, const std::map<std::string, std::string>& streams) {
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    if (!sink) return false;
    GsfOutfile* outfile = gsf_outfile_msole_new(sink);
    bool ok = true;
    for (const auto& [name, bytes] : streams) {
        GsfOutput* child = gsf_outfile_new_child(outfile, name.c_str(), FALSE);
        // After a failure the remaining writes are skipped, but children are still closed and
        // released.
        ok = ok && child && gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
        if (child) {
            gsf_output_close(child);
            g_object_unref(child);
        }
    }
    // Children must be closed before this point; closing the outer file writes the compound file's
    // directory. It may close the sink as well, hence the check below.
    gsf_output_close(GSF_OUTPUT(outfile));
    g_object_unref(outfile);
    if (!gsf_output_is_closed(sink)) gsf_output_close(sink);
    g_object_unref(sink);
    return ok;
}

std::optional<std::string> ReadRaw(const std::string& path, const std::string& stream) {
    GsfInput* input = gsf_input_stdio_new(path.c_str(), nullptr);
    if (!input) return std::nullopt;
    GsfInfile* infile = gsf_infile_msole_new(input, nullptr);
    // The infile keeps its own reference, so ours can go at once, also on the failure path.
    g_object_unref(input);
    if (!infile) return std::nullopt;
    std::optional<std::string> bytes;
    if (GsfInput* child = gsf_infile_child_by_name(infile, stream.c_str())) {
        std::string data(static_cast<std::size_t>(gsf_input_size(child)), '\0');
        // An empty stream counts as found and gives an empty string, without a read of zero bytes
        // whose result would look like a failure.
        if (data.empty() || gsf_input_read(child, data.size(), reinterpret_cast<guint8*>(data.data()))) bytes = data;
        g_object_unref(child);
    }
    g_object_unref(infile);
    return bytes;
}

std::string Deflate(const std::string& raw) {
    // size goes in as the capacity for the worst case and comes back as the length written.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    return packed;
}

std::optional<std::string> Inflate(const std::string& packed, std::size_t rawSize) {
    // The spare byte exposes a text that is too long: with rawSize 1000, a text of 1001 bytes
    // comes back whole and fails the caller's comparison. Anything longer does not fit and gives
    // none.
    std::string raw(rawSize + 1, '\0');
    uLongf size = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size()) != Z_OK)
        return std::nullopt;
    raw.resize(size);
    return raw;
}

// Binary mode keeps CRLF as it is. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the next one already finds the
    // bytes in the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace ContainerFiles
