// The description container: a compound file whose root streams each hold one zlib-compressed text.
//
// The program only opens the container and inflates one stream; the building and inspecting operations
// (store a file as a stream, the record streams, list) serve the zefpack tool. A compound file cannot be
// changed in place here, so every operation that writes builds a new file beside the old one, copies the
// streams it keeps and renames the new file over the old: a failed write leaves the container as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct _GsfInfile;
struct _GsfInput;
struct _GsfOutput;

class CompressedStorage {
public:
    // Raw bytes per record of a record stream.
    static constexpr std::size_t kRecordSize = 1000;
    // The longest stream name a compound file holds.
    static constexpr std::size_t kMaxStreamName = 31;
    // No description container comes near these, its own size or a text's; beyond them it is no container.
    static constexpr std::size_t kMaxFileSize = 16u << 20;
    static constexpr std::size_t kMaxTextSize = 16u << 20;

    // Opens a compound file read-only. When no file exists at the path and `create` is set, an empty
    // compound file is created there. A file that is no compound file is never touched: IsOpen() is false.
    CompressedStorage(std::string path, bool create);
    ~CompressedStorage();
    CompressedStorage(const CompressedStorage&) = delete;
    CompressedStorage& operator=(const CompressedStorage&) = delete;

    bool IsOpen() const { return m_storage != nullptr; }

    // The stream of a device type (0 to 3), or null for any other type.
    static const char* StreamNameOf(int deviceType);

    // ---- reading ----
    bool OpenStream(const std::string& streamName);
    void CloseStream();

    // Inflates a stream into `memoryFile` (replacing its contents) and closes it. Returns the inflated
    // length; 0 when there is no container, no such stream, the text is empty or the zlib data is damaged
    // or cut short (a partial text is never handed on).
    std::uint32_t ExtractStream(const std::string& streamName, std::string& memoryFile);

    // ---- building and inspecting ----
    // Replaces the stream with the zlib form of the file's bytes, read as a text file: "\r\n" becomes "\n".
    bool StoreFile(const std::string& diskPath, const std::string& streamName);
    // Replaces the stream with the zlib form of `bytes` as they are.
    bool StoreBytes(std::string_view bytes, const std::string& streamName);

    // Replaces the stream with the file's bytes as records of at most kRecordSize raw bytes: raw size and
    // packed size (32 bits each, little-endian), then the packed bytes. Deletes the file on success when
    // `deleteSource` is set.
    bool StoreFileInRecords(const std::string& diskPath, const std::string& streamName, bool deleteSource);
    // Reads the record at `position` into `buffer` (resized to the raw size), advances `position` past it
    // and returns the raw size; 0 when there is no such stream or record, or the record is damaged.
    std::uint32_t ReadRecord(const std::string& streamName, std::vector<std::uint8_t>& buffer,
                             std::uint64_t& position);
    // Writes the records of a stream, uncompressed, to folder/streamName, creating the missing folders.
    // Stream names that are no plain file name are refused; a damaged record leaves no file behind.
    bool ExtractRecordsToFile(const std::string& streamName, const std::string& folderPath);

    // Appends the names of the root storage's elements.
    bool ListStreams(std::vector<std::string>& names) const;

    // ---- zlib ----
    // Reads input into the buffer, returning the byte count (0 at the end, -1 on an error).
    using Reader = std::function<long(std::uint8_t* buffer, std::size_t size)>;
    // Takes all the bytes or fails.
    using Writer = std::function<bool(const std::uint8_t* data, std::size_t size)>;

    // Inflates one zlib stream read in 16384-byte chunks: 0 at its end; Z_DATA_ERROR when the input ends
    // early or needs a dictionary; another zlib code on a failure; -1 when a write fails.
    static int InflateStreamToFile(const Reader& input, const Writer& output);
    // Deflates the whole input in 16384-byte chunks at `level`: 0, or -1 on a read or write failure, or a
    // zlib code when the deflater cannot start.
    static int DeflateFileToStream(const Reader& input, const Writer& output, int level);
    // zlib's one-call compression at the default level; false when it fails.
    static bool CompressBuffer(std::vector<std::uint8_t>& destination, const std::uint8_t* source, std::size_t size);
    // The uncompressed size; false when the data is damaged or does not fit the capacity.
    static bool UncompressBuffer(std::uint8_t* destination, std::size_t& size, const std::uint8_t* source,
                                 std::size_t sourceSize);

private:
    using StreamFiller = std::function<bool(_GsfOutput* stream)>;

    void OpenExisting();
    // Builds the container anew: every stream except `streamName` is copied, then `fill` writes the new
    // stream. The old container stays when anything fails.
    bool Rewrite(const std::string& streamName, const StreamFiller& fill);
    static bool ValidStreamName(const std::string& name);
    static bool IsPlausibleRecord(std::uint32_t rawSize, std::uint32_t packedSize, std::int64_t remaining);

    std::string m_path;
    _GsfInfile* m_storage = nullptr;
    _GsfInput* m_stream = nullptr;
};
