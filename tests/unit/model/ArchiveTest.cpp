/*
 * Pins the byte layout shared by ArchiveWriter and ArchiveReader: class tags, little-endian
 * numbers and counted texts. The layout tests write values, compare the raw bytes and read them
 * back, while the error tests feed hand-made bytes and check the kind that ArchiveError carries.
 * The class tag tests use the Registered fixture, which registers both test classes first, and
 * writer and reader each number the classes as they meet them.
 */
#include "model/Archive.h"

#include <gtest/gtest.h>

namespace {

class First : public ModelObject {
public:
    static const RuntimeClass cls;
    const RuntimeClass& GetRuntimeClass() const override { return cls; }
};
class Second : public First {
public:
    static const RuntimeClass cls;
    const RuntimeClass& GetRuntimeClass() const override { return cls; }
};
// The number is the schema, written into the tag and returned by ReadClassTag. The third argument
// links to the base class, which lets a Second pass where a First is asked for.
const RuntimeClass First::cls{"First", 3, nullptr, nullptr};
const RuntimeClass Second::cls{"Second", 1, &First::cls, nullptr};

// Takes ints because a value above 127 in braces would be a narrowing error for a signed char.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

struct Registered : ::testing::Test {
    void SetUp() override {
        RuntimeClass::Register(First::cls);
        RuntimeClass::Register(Second::cls);
    }
};

}  // namespace

TEST_F(Registered, ClassTagsSpellOutOnceThenReferByIndex) {
    ArchiveWriter w;
    w.WriteClassTag(First::cls);
    w.WriteClassTag(Second::cls);
    w.WriteClassTag(First::cls);
    w.WriteClassTag(Second::cls);
    // FF FF opens a class that is spelled out: schema, name length, name. A repeat is one 16-bit
    // word, 0x8000 plus the class's number counted from 1, so 01 80 is First and 02 80 is Second.
    EXPECT_EQ(w.Bytes(), Bytes({0xFF, 0xFF, 3, 0, 5, 0, 'F', 'i', 'r', 's', 't',
                                0xFF, 0xFF, 1, 0, 6, 0, 'S', 'e', 'c', 'o', 'n', 'd',
                                0x01, 0x80, 0x02, 0x80}));

    ArchiveReader r(w.Bytes());
    EXPECT_EQ(r.ReadClassTag(First::cls), 3);
    EXPECT_EQ(r.ReadClassTag(First::cls), 1);  // a derived class is accepted
    EXPECT_EQ(r.ReadClassTag(First::cls), 3);
    EXPECT_EQ(r.ReadClassTag(Second::cls), 1);
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(Registered, WrongUnknownAndDanglingClassTagsAreFormatErrors) {
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"wrong class", Bytes({0xFF, 0xFF, 3, 0, 5, 0, 'F', 'i', 'r', 's', 't'})},
        {"unknown class", Bytes({0xFF, 0xFF, 1, 0, 3, 0, 'Z', 'z', 'z'})},
        {"index before any class", Bytes({0x01, 0x80})},
        {"object tag", Bytes({0x01, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveReader r(c.bytes);
        try {
            // A stored First is refused here: a derived class may stand for its base, not the
            // reverse. The word 0x0001 lacks the top bit that marks a class index.
            r.ReadClassTag(Second::cls);
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), ArchiveError::Kind::BadFormat);
        }
    }
}

TEST(Archive, TruncatedInputIsEndOfInput) {
    const std::string cases[] = {Bytes({0xFF, 0xFF, 3}), Bytes({5, 'a', 'b'}), Bytes({0xFF, 0x10}), Bytes({})};
    for (const auto& bytes : cases) {
        ArchiveReader r(bytes);
        try {
            // Picks out the cut class tag FF FF 03. The case 5 'a' 'b' has three bytes too, but
            // starts with 5 and is read as a text that promises five characters.
            if (bytes.size() == 3 && static_cast<unsigned char>(bytes[0]) == 0xFF)
                r.ReadClassTag(First::cls);
            else
                r.ReadText();
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.kind(), ArchiveError::Kind::EndOfInput);
        }
    }
}

TEST(Archive, NumbersAreLittleEndian) {
    ArchiveWriter w;
    w.WriteByte(0xAB);
    w.WriteUInt16(0x1234);
    w.WriteInt32(-2);
    EXPECT_EQ(w.Bytes(), Bytes({0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF}));
    ArchiveReader r(w.Bytes());
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_EQ(r.ReadUInt16(), 0x1234);
    EXPECT_EQ(r.ReadInt32(), -2);
}

TEST(Archive, CountedTextLengthForms) {
    // Up to 254 the length is one byte. FF announces 16 bits, usable up to 65533 (FD FF), because
    // FFFE belongs to the UTF-16 marker and FFFF announces 32 bits. So 65534 already takes FF FF
    // FF and four more bytes.
    struct Case { std::size_t length; std::string prefix; };
    const Case cases[] = {
        {0, Bytes({0})},
        {254, Bytes({254})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'z');
        ArchiveWriter w;
        w.WriteText(text);
        ASSERT_EQ(w.Bytes().size(), c.prefix.size() + c.length);
        EXPECT_EQ(w.Bytes().substr(0, c.prefix.size()), c.prefix);
        ArchiveReader r(w.Bytes());
        EXPECT_EQ(r.ReadText(), text);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(Archive, TextsAreStoredInCodePage1251) {
    ArchiveWriter w;
    w.WriteText("Фирма");
    // The count is of code page bytes: five here, although the same letters take ten bytes in
    // UTF-8.
    EXPECT_EQ(w.Bytes(), Bytes({5, 0xD4, 0xE8, 0xF0, 0xEC, 0xE0}));
    ArchiveWriter bad;
    try {
        bad.WriteText("日本");
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.kind(), ArchiveError::Kind::BadFormat);
    }
}

TEST(Archive, ReadsTheUtf16Form) {
    // 0xFF 0xFFFE marks UTF-16; then the length in characters, then two bytes per character.
    std::string bytes = Bytes({0xFF, 0xFE, 0xFF, 3, 0x24, 0x04, 'a', 0, 0xE5, 0x65});
    ArchiveReader r(bytes);
    EXPECT_EQ(r.ReadText(), "Фa?");  // a character outside the code page becomes '?'
    EXPECT_TRUE(r.AtEnd());

    // After the marker the length can grow in the same way: FF, then the 16-bit count 1.
    std::string longForm = Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'x', 0});
    ArchiveReader r2(longForm);
    EXPECT_EQ(r2.ReadText(), "x");
}
