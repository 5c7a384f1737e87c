// zef_fuzz_seeds OUT PROGRAM_FOLDER SOURCE_FOLDER: the first inputs of each fuzz target, made from what
// the repository ships: the description texts in the built container, configuration files of the four
// device types saved from them, the containers, and answers of the device emulator's kinds.
#include "FuzzSupport.h"

#include "document/CKRN6Doc.h"
#include "link/KesmarProtocol.h"
#include "link/ModbusRtuFrame.h"
#include "model/AppContext.h"
#include "model/CompressedStorage.h"
#include "model/DescBranch.h"
#include "model/Text.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Truncating makes a repeated run replace a seed instead of adding to it; binary mode keeps the
// bytes as given.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Stream-buffer iterators skip no white space, so the bytes come through unchanged; a file that
// cannot be opened gives an empty string.
std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Numbers a branch's own parameters before those of its children. The counter is shared by
// reference, so values go on across branches: two parameters in the root get "1" and "2", and the
// first one below them gets "3".
void ForEachParameter(DescBranch& branch, int& n) {
    for (auto& p : branch.m_parameters) p->SetValueText(std::to_string(++n));
    for (auto& child : branch.m_children) ForEachParameter(*child, n);
}

// Appends the checksum with its high byte first: a Crc16 result of 0x1234 adds 12, then 34.
std::string Answer(std::vector<std::uint8_t> frame) {
    const std::uint16_t crc = ModbusRtuFrame::Crc16(frame);
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc));
    return std::string(frame.begin(), frame.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zef_fuzz_seeds OUT PROGRAM_FOLDER SOURCE_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1], program = argv[2], source = argv[3];
    InstallSilentUserInterface();
    AppContext& app = AppContext::Instance();
    app.m_programFolder = program.string() + "/";

    CompressedStorage container((program / CKRN6Doc::kContainerName).string(), false);
    for (int type = 0; type < 4; ++type) {
        const std::string stream = CompressedStorage::StreamNameOf(type);
        std::string text;
        if (container.ExtractStream(stream, text) == 0) {
            std::fprintf(stderr, "zef_fuzz_seeds: no description '%s' in the container\n", stream.c_str());
            return 1;
        }
        Write(out / "fuzz_description" / stream, text);

        // OnNewDocument takes no type, so the type is set in the shared context before the
        // document is made.
        app.m_deviceType = type;
        CKRN6Doc document;
        if (!document.OnNewDocument() || !document.m_root) return 1;
        Write(out / "fuzz_zef_file" / (stream + ".new.zef"), SavedBytes(document).value_or(""));
        // One document gives two seeds, first as created and then with numbered values. The count
        // restarts for each type, and a document that cannot be stored leaves an empty seed.
        int n = 0;
        ForEachParameter(*document.m_root, n);
        Write(out / "fuzz_zef_file" / (stream + ".values.zef"), SavedBytes(document).value_or(""));
    }
    for (const fs::path& fixture : {source / "tests/unit/descriptions/fixtures/zef10.tree",
                                    source / "tests/unit/dialogs/fixtures/export.tree"}) {
        // A fixture that does not convert to code page 1251 is left out without ending the run.
        if (auto text = Text::Utf8ToCp1251(Read(fixture)))
            Write(out / "fuzz_description" / fixture.filename().replace_extension(".fixture"), *text);
    }

    Write(out / "fuzz_container" / "ZEF10x.dat", Read(program / CKRN6Doc::kContainerName));
    Write(out / "fuzz_container" / "fixture.dat", Read(source / "tests/unit/descriptions/fixtures/ZEF10x.dat"));

    // Request (function selector, address 16, register, count), piece size, answer.
    const std::string read = std::string("\x00\x10\x00\x04\x00\x02\x05", 7);
    // The explicit length 7 keeps the zero bytes, at which a plain literal would end. Selector 0
    // picks function 3 in the fuzz target, and piece size 5 splits the 9-byte answer into 5 and 4.
    Write(out / "fuzz_modbus_answer" / "read", read + Answer({0x10, 0x03, 0x04, 0x00, 0x10, 0x25, 0x80}));
    // 0x83 is function 3 with its top bit set, followed by the exception code.
    Write(out / "fuzz_modbus_answer" / "exception", read + Answer({0x10, 0x83, 0x02}));
    // Selector 2 picks function 6. Pieces of 7 cut the 8-byte answer so that the last CRC byte
    // arrives alone.
    Write(out / "fuzz_modbus_answer" / "write-one",
          std::string("\x02\x10\x00\x20\x00\x11\x07", 7) + Answer({0x10, 0x06, 0x00, 0x20, 0x00, 0x11}));
    Write(out / "fuzz_modbus_answer" / "write-two",
          std::string("\x03\x10\x00\x14\x00\x02\x3f", 7) + Answer({0x10, 0x10, 0x00, 0x14, 0x00, 0x02}));
    // Piece size 1 delivers the 11 bytes one at a time; the six characters fill the three
    // registers asked for.
    Write(out / "fuzz_modbus_answer" / "name",
          std::string("\x00\x10\x00\x01\x00\x03\x01", 7) + Answer({0x10, 0x03, 0x06, 'Z', 'E', 'F', '1', '0', '0'}));

    // The maker's protocol: frames as the device sends them (answers have the requests' layout), and the
    // fields of requests the program builds.
    const std::vector<std::uint8_t> networkError{0x21};
    const std::vector<std::uint8_t> reading{0x41, 0x20, 0x00, 0x00, 0x12, 0x34};
    // Both tuples must have the same type to form one list, hence the explicit std::uint16_t.
    for (const auto& [name, id, bytes] : {std::tuple{"network-error", KesmarProtocol::kNetworkErrorId, networkError},
                                          std::tuple{"reading", std::uint16_t{0x0105}, reading}}) {
        std::vector<std::uint8_t> line;
        KesmarProtocol::BuildRequest({16, 8, false, id, bytes}, line);
        Write(out / "fuzz_ascii_answer" / name, std::string(1, '\0') + std::string(line.begin(), line.end()));
        // The first byte tells the two kinds of seed apart: 0 before a whole line, 1 before
        // request fields. The id follows high byte first, so 0x0105 becomes 01 05.
        std::string fields = std::string("\x01\x00\x10\x00\x01", 5) + char(id >> 8) + char(id);
        Write(out / "fuzz_ascii_answer" / (std::string(name) + ".request"), fields + std::string(bytes.begin(), bytes.end()));
    }
    return 0;
}
