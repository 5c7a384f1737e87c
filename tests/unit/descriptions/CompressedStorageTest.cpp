/*
 * Tests the container that keeps zlib-packed streams inside a compound file, from opening and
 * listing to extracting and storing. The ContainerFiles helpers prepare or inspect the file with
 * libgsf and zlib directly, while CompressedStorage does the work under test. Two stream forms
 * appear: a text packed as one zlib stream, and data cut into records that carry their own sizes.
 * Where the file is inspected after a write, the storage sits in an inner scope if it has to be
 * closed first. Cases that might hang or exhaust memory run in child processes that report through
 * their exit code.
 */
#include "model/CompressedStorage.h"
#include "model/Text.h"

#include "ContainerFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ContainerFiles;

namespace {

const std::string kFixtures = ZEF_DESCRIPTION_FIXTURES;

// Bytes that do not compress, so the packed stream spans several 16384-byte chunks.
std::string NoiseBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// The length stays the same, so nothing but decoding or the checksum can reveal the change. The
// input must not be empty.
std::string Damaged(std::string packed) {
    packed[packed.size() / 2] ^= 0x55;
    return packed;
}

// Makes the comparison independent of the order in which the container lists its streams. '.'
// sorts before '0', so zef10.tree comes before zef100.tree.
std::string Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& n : names) joined += n + ";";
    return joined;
}

}  // namespace

TEST(CompressedStorage, ExtractStreamGivesTheWholeTextOrNothing) {
    const std::string text = NoiseBytes(40000, 7);
    const std::string packed = Deflate(text);
    // More than 32768 packed bytes means at least three chunks, so the loop over chunks is really
    // exercised.
    ASSERT_GT(packed.size(), 2u * 16384);
    struct Case {
        const char* what;
        std::map<std::string, std::string> streams;
        std::string expected;
    };
    // Dropping three bytes cuts only into the four-byte checksum that ends a zlib stream: the text
    // itself could still be inflated in full, and must be refused all the same. The zef100.tree
    // entries catch a look-up that accepts a similar name.
    const Case cases[] = {
        {"stream present", {{"zef10.tree", packed}, {"zef100.tree", Deflate("other")}}, text},
        {"stream absent", {{"zef100.tree", packed}}, ""},
        {"empty text", {{"zef10.tree", Deflate("")}}, ""},
        {"damaged stream", {{"zef10.tree", Damaged(packed)}}, ""},
        {"truncated stream", {{"zef10.tree", packed.substr(0, packed.size() - 3)}}, ""},
        {"no zlib data at all", {{"zef10.tree", "plain text"}}, ""},
        {"empty stream", {{"zef10.tree", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_TRUE(WriteRaw(folder / "ZEF10x.dat", c.streams));
        CompressedStorage storage(folder / "ZEF10x.dat", true);
        ASSERT_TRUE(storage.IsOpen());
        // Starts non-empty so that a failed extraction has to clear it rather than leave old text
        // behind.
        std::string memory = "left over";
        EXPECT_EQ(storage.ExtractStream("zef10.tree", memory), c.expected.size());
        // Compared as a bool so that a failure does not print 40000 bytes of noise.
        EXPECT_TRUE(memory == c.expected);
    }
}

TEST(CompressedStorage, AFileThatIsNoCompoundFileIsLeftUntouched) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    std::filesystem::copy_file(kFixtures + "/not-a-compound-file.dat", path);
    const std::string before = ReadFile(path);
    {
        // Opened with creation allowed, the harder case: permission to create a missing file must
        // not turn into replacing one that exists.
        CompressedStorage storage(path, true);
        EXPECT_FALSE(storage.IsOpen());
        std::string memory;
        EXPECT_EQ(storage.ExtractStream("zef10.tree", memory), 0u);
        EXPECT_FALSE(storage.StoreBytes("text", "zef10.tree"));
        std::vector<std::string> names;
        EXPECT_FALSE(storage.ListStreams(names));
    }
    // Compared after the storage is closed, so a write made on closing would be noticed too.
    EXPECT_EQ(ReadFile(path), before);
}

TEST(CompressedStorage, AMissingFileIsCreatedEmptyOnlyWhenAsked) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    {
        CompressedStorage storage(path, false);
        EXPECT_FALSE(storage.IsOpen());
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    {
        CompressedStorage storage(path, true);
        EXPECT_TRUE(storage.IsOpen());
        std::string memory;
        EXPECT_EQ(storage.ExtractStream("zef10.tree", memory), 0u);
    }
    CompressedStorage reopened(path, false);
    ASSERT_TRUE(reopened.IsOpen());
    std::vector<std::string> names;
    // True with no names means an empty container; a storage that is not open returns false
    // instead.
    EXPECT_TRUE(reopened.ListStreams(names));
    EXPECT_TRUE(names.empty());
}

// Whatever the container path names, opening it ends at once; only a regular compound file of a sane
// size opens. Each case runs in a child process with an alarm, since a path that hangs the open or
// floods it with bytes must fail the test rather than stop the suite.
TEST(CompressedStorage, OnlyARegularFileOfASaneSizeOpens) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    // WriteRaw stores the bytes unpacked, so this stream alone pushes a well-formed container over
    // the limit. Size is then the sole reason to refuse it.
    const std::string big(CompressedStorage::kMaxFileSize + 1, 'x');
    struct Case {
        const char* what;
        // The lambdas return void, as the ASSERT macros need. A failed ASSERT leaves the lambda,
        // not the test.
        std::function<void()> make;
        bool opens;
    };
    const Case cases[] = {
        {"a compound file", [&] { ASSERT_TRUE(WriteRaw(path, {{"zef10.tree", Deflate("root R 1 0 0")}})); }, true},
        {"a link to a compound file",
         [&] {
             ASSERT_TRUE(WriteRaw(folder / "real.dat", {{"zef10.tree", Deflate("root R 1 0 0")}}));
             std::filesystem::create_symlink(folder / "real.dat", path);
         },
         true},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }, false},
        {"a folder", [&] { std::filesystem::create_directory(path); }, false},
        {"a compound file bigger than the limit",
         [&] { ASSERT_TRUE(WriteRaw(path, {{"zef10.tree", Deflate("root R 1 0 0")}, {"padding", big}})); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // For a link this removes the link and not its target, which is why real.dat is removed
        // separately.
        std::filesystem::remove_all(path, ignored);
        std::filesystem::remove(folder / "real.dat", ignored);
        c.make();
        // The path is prepared in the parent and opened in the child. After five seconds SIGALRM
        // ends the child, which then has no exit code to match. _Exit skips destructors, so the
        // child cleans up nothing that the parent still uses. Code 10 means opened and read, 20
        // means refused.
        EXPECT_EXIT(
            {
                alarm(5);
                CompressedStorage storage(path, true);
                std::string memory;
                const bool read = storage.ExtractStream("zef10.tree", memory) > 0;
                std::_Exit(storage.IsOpen() && read ? 10 : 20);
            },
            ::testing::ExitedWithCode(c.opens ? 10 : 20), "");
        // Nothing was created in place of what the path names.
        EXPECT_NE(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::not_found);
    }
}

TEST(CompressedStorage, AStreamThatInflatesBeyondTheLimitIsNoText) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    // Spaces pack so well that both streams stay small in the file; just the inflated size tells
    // them apart. One byte over the limit gives nothing, while exactly the limit is still a text.
    const std::string huge(CompressedStorage::kMaxTextSize + 1, ' ');
    const std::string limit(CompressedStorage::kMaxTextSize, ' ');
    ASSERT_TRUE(WriteRaw(path, {{"zef10.tree", Deflate(huge)}, {"zef100.tree", Deflate(limit)}}));
    CompressedStorage storage(path, false);
    ASSERT_TRUE(storage.IsOpen());
    std::string memory;
    EXPECT_EQ(storage.ExtractStream("zef10.tree", memory), 0u);
    EXPECT_TRUE(memory.empty());
    EXPECT_EQ(storage.ExtractStream("zef100.tree", memory), CompressedStorage::kMaxTextSize);
}

TEST(CompressedStorage, LongPathsOpen) {
    TempFolder folder;
    std::filesystem::path deep = folder.Path();
    // Six names of 40 characters with their separators add 246 characters to the temporary
    // folder's path, while no single name gets long.
    for (int i = 0; i < 6; ++i) deep /= std::string(40, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "ZEF10x.dat").string();
    ASSERT_GT(path.size(), 240u);
    ASSERT_TRUE(WriteRaw(path, {{"zef10.tree", Deflate("root R 1 0 0")}}));
    CompressedStorage storage(path, true);
    std::string memory;
    // "root R 1 0 0" is 12 characters long.
    EXPECT_EQ(storage.ExtractStream("zef10.tree", memory), 12u);
}

TEST(CompressedStorage, TheShippedFixtureContainerReads) {
    // fixtures/ZEF10x.dat was packed once by zefpack; it pins the format the program reads.
    CompressedStorage storage(kFixtures + "/ZEF10x.dat", false);
    std::vector<std::string> names;
    ASSERT_TRUE(storage.ListStreams(names));
    EXPECT_EQ(Sorted(names), "zef10.tree;zef100.tree;");
    std::string memory;
    ASSERT_GT(storage.ExtractStream("zef10.tree", memory), 0u);
    // The source is UTF-8 and may have CRLF line ends, while the packed text is CP1251 with LF. A
    // source that cannot be encoded yields a text that will not match.
    const std::string source = Text::ReplaceAll(ReadFile(kFixtures + "/zef10.tree"), "\r\n", "\n");
    EXPECT_EQ(memory, Text::Utf8ToCp1251(source).value_or("not encodable"));
}

TEST(CompressedStorage, StoreFileReplacesOneStreamAsTextAndKeepsTheOthers) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    const std::string other = Deflate("other stream");
    ASSERT_TRUE(WriteRaw(path, {{"zef100.tree", other}, {"zef10.tree", Deflate("old")}}));
    WriteFile(folder / "zef10.tree", "line 1\r\nline 2\r\n\rline 3\n");

    {
        CompressedStorage storage(path, true);
        ASSERT_TRUE(storage.StoreFile(folder / "zef10.tree", "zef10.tree"));
        std::vector<std::string> names;
        ASSERT_TRUE(storage.ListStreams(names));
        EXPECT_EQ(Sorted(names), "zef10.tree;zef100.tree;");
        std::string memory;
        EXPECT_EQ(storage.ExtractStream("zef10.tree", memory), 22u);
    }
    auto stored = ReadRaw(path, "zef10.tree");
    ASSERT_TRUE(stored);
    EXPECT_EQ(Inflate(*stored, 100).value_or("damaged"), "line 1\nline 2\n\rline 3\n");
    // Equal packed bytes show that the other stream was carried over as it was.
    EXPECT_EQ(ReadRaw(path, "zef100.tree").value_or(""), other);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(CompressedStorage, StreamNamesACompoundFileCannotHoldAreRefused) {
    TempFolder folder;
    CompressedStorage storage(folder / "ZEF10x.dat", true);
    for (const char* name : {"", "a/b", "a\\b", "a:b", "!a", "a_stream_name_of_thirty_two_chars"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(storage.StoreBytes("text", name));
    }
    EXPECT_TRUE(storage.StoreBytes("text", "a_stream_name_of_thirty_one_chr"));
}

TEST(CompressedStorage, RecordStreamRoundTrip) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    const std::string source = NoiseBytes(2500, 3);
    WriteFile(folder / "data.bin", source);

    CompressedStorage storage(path, true);
    // The last argument asks for the source file to be deleted once it is stored, as the next
    // check shows.
    ASSERT_TRUE(storage.StoreFileInRecords(folder / "data.bin", "data.bin", true));
    EXPECT_FALSE(std::filesystem::exists(folder / "data.bin"));

    // The stream's own bytes: raw size, packed size, a complete zlib stream, three times.
    auto stream = ReadRaw(path, "data.bin");
    ASSERT_TRUE(stream);
    std::size_t at = 0;
    std::string joined;
    // Records hold up to 1000 raw bytes, so 2500 bytes split into 1000, 1000 and 500.
    for (std::uint32_t expectedRaw : {1000u, 1000u, 500u}) {
        ASSERT_LE(at + 8, stream->size());
        // Reads little-endian through unsigned char; with a signed char, bytes from 0x80 up would
        // spread their sign into the higher bits.
        auto u32 = [&](std::size_t p) {
            const auto* b = reinterpret_cast<const unsigned char*>(stream->data() + p);
            return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                   std::uint32_t(b[3]) << 24;
        };
        std::uint32_t raw = u32(at), packed = u32(at + 4);
        EXPECT_EQ(raw, expectedRaw);
        joined += Inflate(stream->substr(at + 8, packed), raw).value_or("");
        at += 8 + packed;
    }
    EXPECT_EQ(at, stream->size());
    EXPECT_TRUE(joined == source);

    std::vector<std::uint8_t> buffer;
    std::uint64_t position = 0;
    // Position is an offset into the packed stream, headers included. The caller keeps it between
    // calls, and each successful read moves it to the next header. At the end of the stream the
    // result is 0.
    EXPECT_EQ(storage.ReadRecord("data.bin", buffer, position), 1000u);
    EXPECT_TRUE(std::string(buffer.begin(), buffer.end()) == source.substr(0, 1000));
    EXPECT_EQ(storage.ReadRecord("data.bin", buffer, position), 1000u);
    EXPECT_EQ(storage.ReadRecord("data.bin", buffer, position), 500u);
    EXPECT_TRUE(std::string(buffer.begin(), buffer.end()) == source.substr(2000));
    EXPECT_EQ(position, stream->size());
    EXPECT_EQ(storage.ReadRecord("data.bin", buffer, position), 0u);

    // Neither folder exists yet, so extraction has to create both. The file is named after the
    // stream.
    const std::string out = (folder.Path() / "new" / "folders").string();
    ASSERT_TRUE(storage.ExtractRecordsToFile("data.bin", out));
    EXPECT_TRUE(ReadFile(out + "/data.bin") == source);
}

// Any eight bytes read as a record header: the sizes they claim are checked against the stream before
// anything is allocated. The text streams of the shipped container made ReadRecord ask for 3 GB.
TEST(CompressedStorage, RecordHeadersTheStreamCannotHoldAllocateNothing) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    auto header = [](std::uint32_t raw, std::uint32_t packed) {
        std::string bytes;
        for (std::uint32_t v : {raw, packed})
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
        return bytes;
    };
    const std::string packed = Deflate(std::string(1000, 'x'));
    // The raw size in the last stream is 1135201031. Divided by 1032, deflate's best ratio, it
    // gives 1100000 in whole numbers, exactly the packed size claimed and present. A check of the
    // ratio alone would let it pass.
    ASSERT_TRUE(WriteRaw(path, {{"text", Deflate("root R 1 0 0\n")},
                                {"packed beyond the stream", header(1000, 0xFFFFFFF0u) + packed},
                                // As many raw bytes as deflate could pack into what follows: a gigabyte.
                                {"raw beyond a text", header(1100001u * 1032 - 1, 1100000) + std::string(1100000, 'z')}}));
    // In a child process of little memory: a read that asked for gigabytes would end it.
    auto readInLittleMemory = [&path](const char* stream) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // Room for the program, not for gigabytes (the sanitizers reserve address space of their own).
        const rlimit limit{std::size_t{1} << 30, std::size_t{1} << 30};
        // Runs within EXPECT_EXIT, so the limit binds the child and not the test program. One
        // gigabyte of address space is less than the 1135201031 bytes claimed above.
        setrlimit(RLIMIT_AS, &limit);
#endif
        CompressedStorage storage(path, false);
        std::vector<std::uint8_t> buffer(3, 7);
        std::uint64_t position = 0;
        // A refused record must also leave the position where it was.
        const bool refused = storage.ReadRecord(stream, buffer, position) == 0 && position == 0;
        std::_Exit(refused ? 10 : 20);
    };
    for (const char* stream : {"text", "packed beyond the stream", "raw beyond a text"}) {
        SCOPED_TRACE(stream);
        EXPECT_EXIT(readInLittleMemory(stream), ::testing::ExitedWithCode(10), "");
    }
}

TEST(CompressedStorage, DamagedRecordsAndUnsafeNamesWriteNoFile) {
    TempFolder folder;
    const std::string path = folder / "ZEF10x.dat";
    std::string packed = Deflate(std::string(1000, 'x'));
    // The explicit length 4 keeps the zero bytes, at which a plain C string would end. 0xE8 0x03
    // is 1000 in little-endian order. The packed size fits in one byte because 1000 equal
    // characters pack very small.
    std::string good = std::string("\xE8\x03\0\0", 4) + char(packed.size()) + std::string(3, '\0') + packed;
    std::string badSize = std::string("\xE8\x03\0\0", 4) + "\xFF\xFF\0\0" + packed;
    // "damaged" and "cut" begin with a good record, so the failure comes after some data has
    // already been read; even then no file may remain. The records under ".." are valid, which
    // leaves the name as the reason to refuse it.
    ASSERT_TRUE(WriteRaw(path, {{"good", good},
                                {"damaged", good + good.substr(0, 8) + Damaged(packed)},
                                {"cut", good + badSize},
                                {"..", good}}));
    CompressedStorage storage(path, false);
    ASSERT_TRUE(storage.ExtractRecordsToFile("good", folder / "out"));
    EXPECT_EQ(ReadFile(folder / "out/good"), std::string(1000, 'x'));
    for (const char* name : {"damaged", "cut", "..", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(storage.ExtractRecordsToFile(name, folder / "out"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out/damaged"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out/cut"));
}
