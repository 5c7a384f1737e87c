/*
 * Keeps zlib-packed streams inside an OLE compound file, using libgsf for the container. The file
 * is loaded into memory whole and opened as m_storage; a read opens one child as m_stream, unpacks
 * it and closes it again. Storing never edits in place: Rewrite copies the other elements and the
 * new stream into a temporary file, renames it over the original and loads the result. A stream is
 * either one continuous zlib stream or a row of separately packed records, and each form needs its
 * own reading method. The two streaming zlib routines see only callbacks.
 */
#include "CompressedStorage.h"

#include "Text.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunk = 16384;
// Deflate never packs more than 1032 raw bytes into one; a record claiming more is damaged.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

template <typename T>
void Unref(T*& object) {
    // Clearing the pointer turns a second call into a no-op, so CloseStream may run when nothing
    // is open.
    if (object) g_object_unref(object);
    object = nullptr;
}

// A reader returns the number of bytes read, 0 at the end and -1 on failure. This one only borrows
// the input, which must stay alive as long as the reader is used.
CompressedStorage::Reader ReaderOf(GsfInput* input) {
    return [input](std::uint8_t* buffer, std::size_t size) -> long {
        gsf_off_t remaining = gsf_input_remaining(input);
        // gsf_input_read fails outright when fewer bytes are left than asked for, so the request
        // is cut to what remains.
        std::size_t n = remaining > 0 ? std::min<std::size_t>(size, static_cast<std::size_t>(remaining)) : 0;
        if (n == 0) return 0;
        return gsf_input_read(input, n, buffer) ? static_cast<long>(n) : -1;
    };
}

CompressedStorage::Reader ReaderOf(std::string_view bytes) {
    // Shared, so that copies of the reader go on from one common position. The bytes themselves
    // are only viewed, not copied.
    auto position = std::make_shared<std::size_t>(0);
    return [bytes, position](std::uint8_t* buffer, std::size_t size) -> long {
        std::size_t n = std::min(size, bytes.size() - *position);
        std::copy_n(bytes.data() + *position, n, buffer);
        *position += n;
        return static_cast<long>(n);
    };
}

CompressedStorage::Writer WriterOf(GsfOutput* output) {
    return [output](const std::uint8_t* data, std::size_t size) {
        return gsf_output_write(output, size, data) != FALSE;
    };
}

void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Low byte first whatever the host's order: 0x4000 goes out as 00 40 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetUInt32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// A GsfInfile child that is a stream, not a storage; null otherwise.
GsfInput* OpenChildStream(GsfInfile* storage, const std::string& name) {
    GsfInput* child = gsf_infile_child_by_name(storage, name.c_str());
    // Being a GsfInfile does not make a child a storage, as plain streams of a compound file have
    // that type too; a negative child count tells them apart.
    if (child && GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) Unref(child);
    return child;
}

// Copies the elements of `from` into `to`, storages with their contents, leaving out the root stream `skip`.
bool CopyChildren(GsfInfile* from, GsfOutfile* to, const std::string* skip) {
    int count = gsf_infile_num_children(from);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(from, i);
        // Names in a compound file are compared without regard to case, so an old element that
        // differs only in case must go as well, or it would clash with the new stream.
        if (!name || (skip && Text::EqualsNoCase(name, *skip))) continue;
        GsfInput* in = gsf_infile_child_by_index(from, i);
        if (!in) return false;
        bool isStorage = GSF_IS_INFILE(in) && gsf_infile_num_children(GSF_INFILE(in)) >= 0;
        GsfOutput* out = gsf_outfile_new_child(to, name, isStorage);
        bool ok = out != nullptr;
        if (ok && isStorage) {
            ok = CopyChildren(GSF_INFILE(in), GSF_OUTFILE(out), nullptr);
        } else if (ok) {
            std::uint8_t buffer[kChunk];
            auto read = ReaderOf(in);
            // Ends on 0 at the end of the data and on -1 after a failed read; n > 0 is tested
            // first, so a negative count never reaches the cast.
            for (long n; ok && (n = read(buffer, sizeof buffer)) != 0;)
                ok = n > 0 && gsf_output_write(out, static_cast<std::size_t>(n), buffer);
        }
        if (out) {
            // The close stands before the && so that it also runs after a failed copy.
            ok = gsf_output_close(out) && ok;
            Unref(out);
        }
        Unref(in);
        if (!ok) return false;
    }
    return true;
}

// The bytes of a regular file of at most `limit` bytes, in memory owned by GLib; null for anything else. A
// FIFO would block the read for ever and a device such as /dev/zero never ends, so the path is opened
// without blocking and looked at before anything is read.
guint8* ReadRegularFile(const std::string& path, std::uintmax_t limit, std::size_t& size) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    // fstat asks the open descriptor, so type and size belong to the very file that is read, even
    // if the path is replaced meanwhile.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) <= limit;
    // A file that grows while it is read fills the one byte more than its size: it is not taken.
    const std::size_t capacity = ok ? static_cast<std::size_t>(info.st_size) + 1 : 0;
    guint8* bytes = ok ? static_cast<guint8*>(g_malloc(capacity)) : nullptr;
    size = 0;
    while (ok) {
        const ssize_t n = read(fd, bytes + size, capacity - size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        size += n > 0 ? static_cast<std::size_t>(n) : 0;
        // For a file of 100 bytes the capacity is 101: the normal end is a read of 0 at size 100,
        // while a 101st byte fills the buffer and refuses the file. An empty file still returns a
        // non-null pointer.
        ok = n > 0 && size < capacity;
    }
    close(fd);
    if (!ok) {
        g_free(bytes);
        return nullptr;
    }
    return bytes;
}

bool WriteEmptyContainer(const std::string& path) {
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    if (!sink) return false;
    GsfOutfile* outfile = gsf_outfile_msole_new(sink);
    bool ok = outfile && gsf_output_close(GSF_OUTPUT(outfile));
    Unref(outfile);
    // The sink is closed here only if the container has not done so already; a failed close
    // counts, since buffered bytes may reach the disk only then.
    if (!gsf_output_is_closed(sink)) ok = gsf_output_close(sink) && ok;
    Unref(sink);
    return ok;
}

}  // namespace

CompressedStorage::CompressedStorage(std::string path, bool create) : m_path(std::move(path)) {
    std::error_code error;
    auto status = std::filesystem::status(m_path, error);
    // Only a missing file is created; one that exists but cannot be opened is left as it is. The
    // type is looked at before the error code, which may be set for a missing file too. Without a
    // storage the methods that need one report failure.
    if (status.type() == std::filesystem::file_type::not_found) {
        if (!create || !WriteEmptyContainer(m_path)) return;
    } else if (error) {
        return;
    }
    OpenExisting();
}

CompressedStorage::~CompressedStorage() {
    CloseStream();
    Unref(m_storage);
}

void CompressedStorage::OpenExisting() {
    std::size_t size = 0;
    guint8* bytes = ReadRegularFile(m_path, kMaxFileSize, size);
    if (!bytes) return;
    // TRUE hands the buffer over to the input, which releases it with g_free. That is why it comes
    // from g_malloc, and why it is freed here only when no input was made.
    GsfInput* input = gsf_input_memory_new(bytes, static_cast<gsf_off_t>(size), TRUE);
    if (!input) {
        g_free(bytes);
        return;
    }
    m_storage = gsf_infile_msole_new(input, nullptr);
    // The storage keeps its own reference to the input. If opening failed, this is the last one
    // and the bytes go with it.
    Unref(input);
}

const char* CompressedStorage::StreamNameOf(int deviceType) {
    // In the order of the device type codes, so 2 gives zef10old.tree. The code -1, none chosen,
    // gives null, which must be tested before a std::string is made from it.
    static const char* const kNames[] = {"zef10.tree", "zef100.tree", "zef10old.tree", "zef100old.tree"};
    return deviceType >= 0 && deviceType < 4 ? kNames[deviceType] : nullptr;
}

bool CompressedStorage::OpenStream(const std::string& streamName) {
    // At most one stream is open at a time, and the previous one is closed even if the new one
    // cannot be opened.
    CloseStream();
    if (!m_storage) return false;
    m_stream = OpenChildStream(m_storage, streamName);
    return m_stream != nullptr;
}

void CompressedStorage::CloseStream() { Unref(m_stream); }

std::uint32_t CompressedStorage::ExtractStream(const std::string& streamName, std::string& memoryFile) {
    memoryFile.clear();
    if (!OpenStream(streamName)) return 0;
    // A block that would pass kMaxTextSize is refused, which makes the inflating routine return
    // -1. The subtraction cannot wrap, because the text never grows beyond the limit.
    int result = InflateStreamToFile(ReaderOf(m_stream), [&memoryFile](const std::uint8_t* data, std::size_t size) {
        // A few bytes of deflate data may stand for gigabytes; no description is that long.
        if (size > kMaxTextSize - memoryFile.size()) return false;
        memoryFile.append(reinterpret_cast<const char*>(data), size);
        return true;
    });
    CloseStream();
    // A partly inflated text is dropped, so 0 stands for a missing, an empty and a damaged stream
    // alike.
    if (result != Z_OK) memoryFile.clear();
    return static_cast<std::uint32_t>(memoryFile.size());
}

bool CompressedStorage::StoreFile(const std::string& diskPath, const std::string& streamName) {
    std::string bytes;
    if (!ReadWholeFile(diskPath, bytes)) return false;
    // Line ends are reduced to LF before packing, so ExtractStream does not give back a CR LF file
    // byte for byte. StoreFileInRecords keeps the bytes unchanged.
    return StoreBytes(Text::ReplaceAll(bytes, "\r\n", "\n"), streamName);
}

bool CompressedStorage::StoreBytes(std::string_view bytes, const std::string& streamName) {
    return Rewrite(streamName, [bytes](GsfOutput* stream) {
        return DeflateFileToStream(ReaderOf(bytes), WriterOf(stream), Z_DEFAULT_COMPRESSION) == Z_OK;
    });
}

bool CompressedStorage::StoreFileInRecords(const std::string& diskPath, const std::string& streamName,
                                           bool deleteSource) {
    std::string bytes;
    if (!ReadWholeFile(diskPath, bytes)) return false;
    bool stored = Rewrite(streamName, [&bytes](GsfOutput* stream) {
        std::vector<std::uint8_t> packed;
        // Each record holds the raw size, the packed size and a zlib stream of its own. A file of
        // two and a half times kRecordSize gives three records, the last one half full; an empty
        // file gives an empty stream.
        for (std::size_t at = 0; at < bytes.size(); at += kRecordSize) {
            std::size_t n = std::min(kRecordSize, bytes.size() - at);
            if (!CompressBuffer(packed, reinterpret_cast<const std::uint8_t*>(bytes.data() + at), n)) return false;
            std::vector<std::uint8_t> record;
            PutUInt32(record, static_cast<std::uint32_t>(n));
            PutUInt32(record, static_cast<std::uint32_t>(packed.size()));
            record.insert(record.end(), packed.begin(), packed.end());
            if (!gsf_output_write(stream, record.size(), record.data())) return false;
        }
        return true;
    });
    // The source is removed only after the new container is in place and open again. A false
    // result can therefore also mean that the stream is stored but the source could not be
    // removed.
    if (stored && deleteSource) {
        std::error_code error;
        std::filesystem::remove(diskPath, error);
        stored = !error;
    }
    return stored;
}

std::uint32_t CompressedStorage::ReadRecord(const std::string& streamName, std::vector<std::uint8_t>& buffer,
                                            std::uint64_t& position) {
    if (!OpenStream(streamName)) return 0;
    std::uint32_t rawSize = 0;
    std::uint8_t header[8];
    // gsf_input_seek returns TRUE on failure, hence the negation. The caller starts with position
    // 0 and passes it back unchanged: after a first record with 500 packed bytes it is 508. It
    // stays put when nothing could be read, at the end as well as at a damaged record.
    if (!gsf_input_seek(m_stream, static_cast<gsf_off_t>(position), G_SEEK_SET) &&
        gsf_input_read(m_stream, sizeof header, header)) {
        std::uint32_t raw = GetUInt32(header), packedSize = GetUInt32(header + 4);
        // Nothing is allocated for sizes the stream cannot hold: any 8 bytes read as a record header.
        if (IsPlausibleRecord(raw, packedSize, gsf_input_remaining(m_stream))) {
            std::vector<std::uint8_t> packed(packedSize);
            std::size_t size = raw;
            if (packedSize == 0 || gsf_input_read(m_stream, packedSize, packed.data())) {
                buffer.resize(raw);
                // The size is compared too, because a record that unpacks to less than its header
                // claims is no zlib error.
                if (UncompressBuffer(buffer.data(), size, packed.data(), packed.size()) && size == raw) {
                    rawSize = raw;
                    position += sizeof header + packedSize;
                }
            }
        }
    }
    CloseStream();
    return rawSize;
}

bool CompressedStorage::ExtractRecordsToFile(const std::string& streamName, const std::string& folderPath) {
    // The stream name becomes a file name below, so separators and the two dot names are refused;
    // otherwise the path could lead out of the folder.
    if (!ValidStreamName(streamName) || streamName == "." || streamName == "..") return false;
    if (!OpenStream(streamName)) return false;
    std::string content;
    bool ok = true;
    std::vector<std::uint8_t> packed, raw;
    for (std::uint8_t header[8]; ok && gsf_input_remaining(m_stream) >= gsf_off_t(sizeof header);) {
        gsf_input_read(m_stream, sizeof header, header);
        std::uint32_t rawSize = GetUInt32(header), packedSize = GetUInt32(header + 4);
        // The header is already consumed here, so what remains is compared with the packed bytes
        // alone. The second limit applies to all records together.
        ok = IsPlausibleRecord(rawSize, packedSize, gsf_input_remaining(m_stream)) &&
             rawSize <= kMaxTextSize - content.size();
        if (!ok) break;
        packed.resize(packedSize);
        raw.resize(rawSize);
        std::size_t size = rawSize;
        ok = (packedSize == 0 || gsf_input_read(m_stream, packedSize, packed.data())) &&
             UncompressBuffer(raw.data(), size, packed.data(), packed.size()) && size == rawSize;
        // Also runs for a record that failed, but then the content is thrown away after the loop.
        content.append(reinterpret_cast<const char*>(raw.data()), size);
    }
    CloseStream();
    if (!ok) return false;

    // The disk is first touched here, when all records are unpacked, so a damaged stream leaves an
    // earlier file as it was.
    std::error_code error;
    std::filesystem::path folder(folderPath.empty() ? "." : folderPath);
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    std::ofstream file(folder / streamName, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the last bytes, so a full disk may show only in the state read afterwards.
    file.close();
    return !file.fail();
}

// Adds to whatever the vector already holds, and lists the storages at the root as well as the
// streams.
bool CompressedStorage::ListStreams(std::vector<std::string>& names) const {
    if (!m_storage) return false;
    int count = gsf_infile_num_children(m_storage);
    for (int i = 0; i < count; ++i)
        if (const char* name = gsf_infile_name_by_index(m_storage, i)) names.emplace_back(name);
    return count >= 0;
}

// Deflate packs at most kMaxDeflateRatio raw bytes into one, the packed bytes must be in the stream, and no
// record holds more than a text may.
bool CompressedStorage::IsPlausibleRecord(std::uint32_t rawSize, std::uint32_t packedSize, std::int64_t remaining) {
    // The product is taken in 64 bits so that a large packed size cannot wrap it. Ten packed bytes
    // allow at most 11 * 1032 = 11352 raw ones.
    return rawSize <= (std::uint64_t(packedSize) + 1) * kMaxDeflateRatio && rawSize <= kMaxTextSize &&
           remaining >= static_cast<std::int64_t>(packedSize);
}

bool CompressedStorage::ValidStreamName(const std::string& name) {
    if (name.empty() || Text::CharCount(name) > kMaxStreamName) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast the bytes of non-ASCII letters would be negative where char is signed,
        // and would count as control characters.
        return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == ':' || c == '!';
    });
}

bool CompressedStorage::Rewrite(const std::string& streamName, const StreamFiller& fill) {
    if (!m_storage || !ValidStreamName(streamName)) return false;
    CloseStream();
    // Lies beside the original, so the rename stays within one file system and swaps the file in
    // one step.
    const std::string temporary = m_path + ".new";
    GsfOutput* sink = gsf_output_stdio_new(temporary.c_str(), nullptr);
    if (!sink) return false;
    GsfOutfile* outfile = gsf_outfile_msole_new(sink);
    bool ok = outfile && CopyChildren(m_storage, outfile, &streamName);
    GsfOutput* stream = ok ? gsf_outfile_new_child(outfile, streamName.c_str(), FALSE) : nullptr;
    ok = stream && fill(stream);
    // Closed from the inside out: stream, container, sink. Each close runs even after an earlier
    // failure, and a failed one keeps the rename from happening.
    if (stream) ok = gsf_output_close(stream) && ok;
    Unref(stream);
    if (outfile) ok = gsf_output_close(GSF_OUTPUT(outfile)) && ok;
    Unref(outfile);
    if (!gsf_output_is_closed(sink)) ok = gsf_output_close(sink) && ok;
    Unref(sink);

    std::error_code error;
    if (ok) std::filesystem::rename(temporary, m_path, error);
    // On failure the original file and the storage already loaded from it stay in use.
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The old storage still shows the previous content from memory, so it is replaced. False from
    // here on means that the new file is on disk but could not be opened.
    Unref(m_storage);
    OpenExisting();
    return m_storage != nullptr;
}

// ---- zlib ----

int CompressedStorage::InflateStreamToFile(const Reader& input, const Writer& output) {
    z_stream zs{};
    int result = inflateInit(&zs);
    if (result != Z_OK) return result;
    std::vector<std::uint8_t> in(kChunk), out(kChunk);
    bool ended = false;
    while (!ended) {
        long n = input(in.data(), in.size());
        if (n < 0) {
            inflateEnd(&zs);
            return Z_ERRNO;
        }
        if (n == 0) break;
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        // A full output buffer may mean that more is waiting, so the same input is continued until
        // inflate leaves room.
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            result = inflate(&zs, Z_NO_FLUSH);
            if (result == Z_NEED_DICT) result = Z_DATA_ERROR;
            // Z_BUF_ERROR is not listed because it only says that no progress was possible, as
            // when the last call filled the output exactly and used up the input; the next chunk
            // resolves it.
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
                inflateEnd(&zs);
                return result;
            }
            std::size_t produced = out.size() - zs.avail_out;
            if (produced && !output(out.data(), produced)) {
                inflateEnd(&zs);
                return -1;
            }
            ended = result == Z_STREAM_END;
        } while (zs.avail_out == 0 && !ended);
    }
    inflateEnd(&zs);
    // Input that runs out before the zlib end mark is an error, so a truncated or empty stream
    // does not pass for a complete one. Bytes after the end mark are ignored.
    return ended ? Z_OK : Z_DATA_ERROR;
}

int CompressedStorage::DeflateFileToStream(const Reader& input, const Writer& output, int level) {
    z_stream zs{};
    int result = deflateInit(&zs, level);
    if (result != Z_OK) return result;
    std::vector<std::uint8_t> in(kChunk), out(kChunk);
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        long n = input(in.data(), in.size());
        if (n < 0) {
            deflateEnd(&zs);
            return -1;
        }
        // The end is known only from an empty read, so the last round has no input and makes
        // deflate write out what it held back, with the trailer. Empty input thus still gives a
        // complete zlib stream.
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            deflate(&zs, flush);
            std::size_t produced = out.size() - zs.avail_out;
            if (produced && !output(out.data(), produced)) {
                deflateEnd(&zs);
                return -1;
            }
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    return Z_OK;
}

bool CompressedStorage::CompressBuffer(std::vector<std::uint8_t>& destination, const std::uint8_t* source,
                                       std::size_t size) {
    // Room for the worst case, which is larger than the source; the second resize cuts it to the
    // real length.
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    destination.resize(packedSize);
    if (compress(destination.data(), &packedSize, source, static_cast<uLong>(size)) != Z_OK) return false;
    destination.resize(packedSize);
    return true;
}

bool CompressedStorage::UncompressBuffer(std::uint8_t* destination, std::size_t& size, const std::uint8_t* source,
                                         std::size_t sourceSize) {
    uLongf rawSize = static_cast<uLongf>(size);
    // An empty vector may hand in a null pointer; this byte gives zlib a real address, so that a
    // record of no raw bytes can be unpacked.
    std::uint8_t empty = 0;
    if (uncompress(destination ? destination : &empty, &rawSize, source, static_cast<uLong>(sourceSize)) != Z_OK)
        return false;
    // Capacity on entry, real length on return; left unchanged on failure.
    size = rawSize;
    return true;
}
