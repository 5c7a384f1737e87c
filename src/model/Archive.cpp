#include "Archive.h"

#include "Text.h"

namespace {

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTagBit = 0x8000;
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;

[[noreturn]] void Bad(const std::string& what) { throw ArchiveError(ArchiveError::Kind::BadFormat, what); }

}  // namespace

// ---- writer ----

void ArchiveWriter::WriteByte(std::uint8_t v) { m_bytes += static_cast<char>(v); }

void ArchiveWriter::WriteUInt16(std::uint16_t v) {
    WriteByte(static_cast<std::uint8_t>(v));
    WriteByte(static_cast<std::uint8_t>(v >> 8));
}

void ArchiveWriter::WriteUInt32(std::uint32_t v) {
    WriteUInt16(static_cast<std::uint16_t>(v));
    WriteUInt16(static_cast<std::uint16_t>(v >> 16));
}

void ArchiveWriter::WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }

void ArchiveWriter::WriteBytes(std::string_view raw) { m_bytes.append(raw); }

void ArchiveWriter::WriteText(std::string_view utf8) {
    auto encoded = Text::Utf8ToCp1251(utf8);
    if (!encoded) Bad("text cannot be stored in code page 1251: " + std::string(utf8));
    std::size_t n = encoded->size();
    // The length counts encoded bytes. 254 still fits the one-byte form; 255 is written as FF FF
    // 00, because 0xFF alone is the escape.
    if (n < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < kUnicodeMarker) {
        WriteByte(0xFF);
        WriteUInt16(static_cast<std::uint16_t>(n));
    } else {
        // 65534 already needs the 32-bit form: as a 16-bit length it would read back as the UTF-16
        // marker.
        WriteByte(0xFF);
        WriteUInt16(0xFFFF);
        WriteUInt32(static_cast<std::uint32_t>(n));
    }
    WriteBytes(*encoded);
}

void ArchiveWriter::WriteClassTag(const RuntimeClass& cls) {
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        // Classes are compared by address, so the same RuntimeClass object must be passed each
        // time.
        if (m_classes[i] == &cls) {
            WriteUInt16(static_cast<std::uint16_t>(kClassTagBit | (i + 1)));
            return;
        }
    }
    m_classes.push_back(&cls);
    std::string_view name(cls.name);
    WriteUInt16(kNewClassTag);
    WriteUInt16(cls.schema);
    WriteUInt16(static_cast<std::uint16_t>(name.size()));
    WriteBytes(name);
}

// ---- reader ----

ArchiveReader::ArchiveReader(std::string_view bytes) : m_bytes(bytes) { RegisterModelClasses(); }

void ArchiveReader::Need(std::size_t count) const {
    // m_pos never passes the size, so the subtraction cannot wrap, whereas m_pos + count could for
    // a huge count.
    if (m_bytes.size() - m_pos < count)
        throw ArchiveError(ArchiveError::Kind::EndOfInput, "unexpected end of the archive");
}

std::uint8_t ArchiveReader::ReadByte() {
    Need(1);
    return static_cast<std::uint8_t>(m_bytes[m_pos++]);
}

std::uint16_t ArchiveReader::ReadUInt16() {
    Need(2);
    std::uint16_t lo = ReadByte();
    std::uint16_t hi = ReadByte();
    return static_cast<std::uint16_t>(lo | (hi << 8));
}

std::uint32_t ArchiveReader::ReadUInt32() {
    Need(4);
    std::uint32_t lo = ReadUInt16();
    std::uint32_t hi = ReadUInt16();
    return lo | (hi << 16);
}

std::int32_t ArchiveReader::ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }

std::string ArchiveReader::ReadBytes(std::size_t count) {
    Need(count);
    std::string out(m_bytes.substr(m_pos, count));
    m_pos += count;
    return out;
}

std::uint32_t ArchiveReader::ReadTextLength(bool& wide) {
    std::uint8_t b = ReadByte();
    if (b < 0xFF) return b;
    std::uint16_t w = ReadUInt16();
    if (w == kUnicodeMarker) {
        // The bytes FF FE FF only announce UTF-16 and the real length follows, hence the one
        // recursive call. Refusing a second marker keeps the input from driving the recursion
        // deeper.
        if (wide) Bad("repeated UTF-16 marker in a text");
        wide = true;
        return ReadTextLength(wide);
    }
    if (w < 0xFFFF) return w;
    return ReadUInt32();
}

std::string ArchiveReader::ReadText() {
    bool wide = false;
    std::uint32_t length = ReadTextLength(wide);
    if (!wide) return Text::Cp1251ToUtf8(ReadBytes(length));

    // The wide form counts 16-bit units: 3 units are 6 bytes.
    std::string raw = ReadBytes(static_cast<std::size_t>(length) * 2);
    std::u32string cps;
    for (std::size_t i = 0; i < raw.size(); i += 2) {
        char32_t unit = static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8);
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The test on i + 3 keeps the look-ahead inside the text.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < raw.size()) {
            char32_t low = static_cast<unsigned char>(raw[i + 2]) | (static_cast<unsigned char>(raw[i + 3]) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        cps += unit;
    }
    // The program keeps only texts the code page can hold; a character it lacks becomes '?', as in every
    // other conversion to the code page.
    return Text::Cp1251ToUtf8(Text::Utf8ToCp1251Lossy(Text::EncodeUtf8(cps)));
}

const RuntimeClass& ArchiveReader::ReadAnyClassTag(std::uint16_t& schema) {
    std::uint16_t tag = ReadUInt16();
    if (tag == kNewClassTag) {
        schema = ReadUInt16();
        std::uint16_t length = ReadUInt16();
        std::string name = ReadBytes(length);
        const RuntimeClass* cls = RuntimeClass::FromName(name);
        if (!cls) Bad("unknown class in the archive: " + Text::Cp1251ToUtf8(name));
        // The schema is kept beside the class because a back reference does not carry it.
        m_classes.push_back({cls, schema});
        return *cls;
    }
    if (!(tag & kClassTagBit)) Bad("object tag where a class tag was expected");
    std::size_t index = tag & ~kClassTagBit;
    // Indexes count from 1, so 0x8000 is refused, and so is 0x8003 after only two classes.
    if (index == 0 || index > m_classes.size()) Bad("class tag refers to no class read so far");
    schema = m_classes[index - 1].schema;
    return *m_classes[index - 1].cls;
}

std::uint16_t ArchiveReader::ReadClassTag(const RuntimeClass& expected) {
    std::uint16_t schema = 0;
    const RuntimeClass& cls = ReadAnyClassTag(schema);
    if (!cls.IsDerivedFrom(expected))
        Bad(std::string("class ") + cls.name + " where " + expected.name + " was expected");
    return schema;
}
