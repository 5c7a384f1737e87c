// Reader and writer of the archive form of the .zef configuration files.
//
// Little-endian numbers; counted texts in code page 1251 (one length byte below 255, else 0xFF and a
// 16-bit length up to 65533, else 0xFF 0xFFFF and a 32-bit length); class tags that spell a class out the
// first time (0xFFFF, schema, name length, name) and refer to it as 0x8000 + index afterwards, the indexes
// counting from 1 in order of first occurrence.
#pragma once

#include "ModelObject.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ArchiveError : public std::runtime_error {
public:
    enum class Kind {
        EndOfInput,  // the input ended inside a record: a truncated file
        BadFormat,   // anything else: an unknown class, a wrong class, a text the code page cannot hold
    };
    ArchiveError(Kind kind, const std::string& what) : std::runtime_error(what), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class ArchiveWriter {
public:
    void WriteByte(std::uint8_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteBytes(std::string_view raw);

    // A UTF-8 text stored in code page 1251; throws ArchiveError (BadFormat) when it cannot be encoded.
    void WriteText(std::string_view utf8);

    void WriteClassTag(const RuntimeClass& cls);

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::vector<const RuntimeClass*> m_classes;  // index + 1 is the class's tag number
};

class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view bytes);

    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::string ReadBytes(std::size_t count);

    // A counted text, returned as UTF-8; the UTF-16 form is accepted too.
    std::string ReadText();

    // Reads a class tag, which must name `expected` or a class derived from it; returns the schema the
    // file gives for the class. Unknown and wrong classes are BadFormat.
    std::uint16_t ReadClassTag(const RuntimeClass& expected);

    // Reads a class tag of any registered class.
    const RuntimeClass& ReadAnyClassTag(std::uint16_t& schema);

    bool AtEnd() const { return m_pos >= m_bytes.size(); }
    std::size_t Position() const { return m_pos; }

private:
    void Need(std::size_t count) const;
    std::uint32_t ReadTextLength(bool& wide);

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    struct SeenClass {
        const RuntimeClass* cls;
        std::uint16_t schema;
    };
    std::vector<SeenClass> m_classes;
};
