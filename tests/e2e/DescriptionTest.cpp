// The description texts and the emulator's register table are written apart on purpose; this test holds
// them together. It reads the "parameter", "type", "rule" and "init" lines of each text with a parser of
// its own (not the program's) and checks them against the emulator of that type: every declared register
// reads with its declared count, the emulator has no register the text lacks, read-only and writable
// registers agree, enumerations and rules accept what the text offers, and the factory templates hold
// the initial values the reset writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "EmulatorProcess.h"
#include "ModbusMaster.h"

namespace {

// One "parameter" line with what later lines add to it. A parameter whose name is not a
// hexadecimal register keeps address 0, so tests must ask IsHex before they use the address as a
// register.
struct Declared {
    std::string name;  // without "!"
    bool readOnly = false;
    uint16_t address = 0;
    // Becomes -1 when the text's count is not a number.
    int count = 0;
    std::string type;  // type word or enumeration items joined by ":"
    std::optional<std::pair<double, double>> rule;
    std::string init;
    // Set when a branch, root or scanners line names the parameter.
    bool inTree = false;
};

// The parameter is unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Gives a value only when the whole text is a number that fits T: "12x" gives nothing, and neither
// does 70000 for uint16_t. from_chars does not take a "0x" prefix, so callers cut it off first.
// The base counts for integers only.
template <typename T>
std::optional<T> Number(const std::string& text, int base = 10) {
    T value{};
    const char* first = text.data();
    const char* last = first + text.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(first, last, value);
    } else {
        r = std::from_chars(first, last, value, base);
    }
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    return value;
}

// Empty items are dropped, so "a::b" gives two items.
std::vector<std::string> Items(const std::string& type) {
    std::vector<std::string> items;
    std::stringstream stream(type);
    for (std::string item; std::getline(stream, item, ':');) {
        if (!item.empty()) items.push_back(item);
    }
    return items;
}

// Reads the text in a single pass, so order counts: a type must stand before the parameters that
// use it, and a parameter before the rule, init and branch lines that name it. A name not yet
// declared is passed over without an error.
std::vector<Declared> ReadDescription(const std::string& type) {
    std::ifstream file(std::string(ZEF_DESCRIPTIONS_DIR) + "/" + type + ".tree");
    EXPECT_TRUE(file) << type;
    std::map<std::string, std::string> types;
    std::vector<Declared> declared;
    // Words are compared with their "!" and without regard to case, so a read-only parameter is
    // found only under its marked name. The pointer returned is good only until the next push_back
    // into declared.
    const auto find = [&declared](const std::string& word) -> Declared* {
        for (auto& d : declared) {
            if (Lower((d.readOnly ? "!" : "") + d.name) == Lower(word)) return &d;
        }
        return nullptr;
    };
    for (std::string line; std::getline(file, line);) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.size() < 2 || w[0] == ";") continue;
        const std::string keyword = Lower(w[0]);
        if (keyword == "type") {
            std::string text;
            // Joins the items with ":", so a type line with the items a, b and c is stored as
            // "a:b:c". That colon is how the enumeration test recognises an enumeration.
            for (size_t i = 2; i < w.size(); ++i) text += (i > 2 ? ":" : "") + w[i];
            types[Lower(w[1])] = text;
        } else if (keyword == "parameter" && w.size() >= 5) {
            Declared d;
            d.readOnly = w[1][0] == '!';
            d.name = d.readOnly ? w[1].substr(1) : w[1];
            if (Lower(d.name).rfind("0x", 0) == 0) d.address = Number<uint16_t>(d.name.substr(2), 16).value_or(0);
            d.count = Number<int>(w[2]).value_or(-1);
            // A name defined by a type line is replaced by its items; another word, such as
            // "float", is kept as it stands.
            d.type = types.count(Lower(w[3])) ? types[Lower(w[3])] : w[3];
            declared.push_back(d);
        } else if (keyword == "rule" && w.size() >= 4 && find(w[1])) {
            find(w[1])->rule = std::make_pair(Number<double>(w[2]).value_or(0), Number<double>(w[3]).value_or(0));
        } else if (keyword == "init" && w.size() >= 3 && find(w[1])) {
            find(w[1])->init = w[2];
        } else if (keyword == "branch" || keyword == "root" || keyword == "scanners") {
            // Parameter names are looked for from the sixth word on; words that match no declared
            // parameter are ignored.
            for (size_t i = 5; i < w.size(); ++i) {
                if (Declared* d = find(w[i])) d->inTree = true;
            }
        }
    }
    return declared;
}

bool IsHex(const Declared& d) { return Lower(d.name).rfind("0x", 0) == 0; }

// A float is spread over the words of FloatWords; other types become one signed 16-bit word, so -1
// is sent as 0xFFFF.
std::vector<uint16_t> Encode(const Declared& d, double value) {
    if (d.type == "float") return FloatWords(float(value));
    return {uint16_t(int16_t(value))};
}

// A single word goes out through Write and several go through WriteMany in one request, so a float
// is never written half at a time.
int WriteWords(ModbusMaster& master, uint16_t address, const std::vector<uint16_t>& words) {
    return words.size() == 1 ? master.Write(address, words[0]) : master.WriteMany(address, words);
}

// The output-scale limits follow the range on the device; their rules are the widest case only.
bool RuleIsFixed(const Declared& d) { return d.address < 0x0026 || d.address > 0x002C; }

// Each name serves twice: as the base name of the .tree file and as the emulator's --type option.
const char* const kTypes[] = {"zef10", "zef100", "zef10old", "zef100old"};

// Each test gets an emulator of its own, so values written by one test cannot reach another. The
// master is declared last and is therefore destroyed before the emulator whose path it uses.
class DescriptionTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        declared = ReadDescription(GetParam());
        // An empty list would let the loops below pass without checking anything.
        ASSERT_FALSE(declared.empty());
        emulator = std::make_unique<EmulatorProcess>(
            std::vector<std::string>{"--type", GetParam(), "--guard-word", "12345", "--apply-number", "43690"});
        master = std::make_unique<ModbusMaster>(emulator->Path());
    }
    std::vector<Declared> declared;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<ModbusMaster> master;
};

}  // namespace

TEST_P(DescriptionTest, EveryDeclaredRegisterReadsWithItsCount) {
    for (const auto& d : declared) {
        if (!IsHex(d)) continue;
        SCOPED_TRACE(d.name);
        std::vector<uint16_t> words;
        EXPECT_EQ(ErrorName(master->Read(d.address, d.count, words)), ErrorName(0));
    }
}

// Works from the device's side: it tries each address from 1 to 0x0120 with counts of 1 to 3, and
// an address that answers must be the start of a declared register.
TEST_P(DescriptionTest, EmulatorHasNoRegisterTheTextLacks) {
    std::set<std::pair<uint16_t, int>> known;
    for (const auto& d : declared) {
        if (IsHex(d)) known.insert({d.address, d.count});
    }
    for (uint16_t address = 1; address <= 0x0120; ++address) {
        for (int count = 1; count <= 3; ++count) {
            std::vector<uint16_t> words;
            if (master->Read(address, count, words) != 0) continue;
            // A read may span several declared values; it must start at one.
            EXPECT_TRUE(std::any_of(known.begin(), known.end(), [address](const auto& k) { return k.first == address; }))
                << std::hex << "0x" << address << " count " << count << " is not in the description";
        }
    }
}

TEST_P(DescriptionTest, ReadOnlyAndWritableAgree) {
    for (const auto& d : declared) {
        // Registers outside the tree are skipped because writing them may act on the device, as
        // the factory templates do.
        if (!IsHex(d) || !d.inTree) continue;
        SCOPED_TRACE(d.name);
        std::vector<uint16_t> words;
        ASSERT_EQ(master->Read(d.address, d.count, words), 0);
        // The value written is the one just read, so a refusal points at write access and not at a
        // bad value.
        const int error = WriteWords(*master, d.address, words);
        if (d.readOnly) {
            EXPECT_NE(error, 0) << "the text marks it read-only, the device takes it";
        } else {
            EXPECT_EQ(ErrorName(error), ErrorName(0)) << "writing back what was read";
        }
    }
}

TEST_P(DescriptionTest, EnumerationItemsAreTakenAndNothingBeyond) {
    for (const auto& d : declared) {
        if (d.type.find(':') == std::string::npos || d.readOnly) continue;
        SCOPED_TRACE(d.name);
        const auto items = Items(d.type);
        std::vector<uint16_t> values;
        // The items of 0x0005 are themselves the values sent, while those of other registers stand
        // for positions: three items give 0, 1, 2, or 1, 2, 3 for 0x0007.
        if (d.address == 0x0005) {
            for (const auto& item : items) values.push_back(Number<uint16_t>(item).value_or(0));
        } else if (d.address == 0x0007) {
            for (size_t i = 0; i < items.size(); ++i) values.push_back(uint16_t(i + 1));  // item index + 1
        } else {
            for (size_t i = 0; i < items.size(); ++i) values.push_back(uint16_t(i));
        }
        // Writing 0x0005 and 0x0007 does not cut the connection, since new network settings wait
        // for the apply number or a restart.
        for (uint16_t v : values) EXPECT_EQ(master->Write(d.address, v), 0) << v;
        // Relies on the last item being the largest. Three items counted from 0 are tried with 3,
        // and a last item of 19200 at 0x0005 with 38400.
        const uint16_t beyond = d.address == 0x0005 ? uint16_t(values.back() * 2) : uint16_t(values.back() + 1);
        EXPECT_NE(master->Write(d.address, beyond), 0) << beyond;
    }
}

TEST_P(DescriptionTest, RulesMatchWhatTheDeviceTakes) {
    for (const auto& d : declared) {
        if (!d.rule || d.readOnly || !RuleIsFixed(d)) continue;
        SCOPED_TRACE(d.name);
        const auto [low, high] = *d.rule;
        // Both limits belong to the range, and one step outside must be refused: a rule of 0 to
        // 100 takes 0 and 100 but not -1 or 101.
        EXPECT_EQ(WriteWords(*master, d.address, Encode(d, low)), 0) << low;
        EXPECT_EQ(WriteWords(*master, d.address, Encode(d, high)), 0) << high;
        EXPECT_NE(WriteWords(*master, d.address, Encode(d, low - 1)), 0) << low - 1;
        EXPECT_NE(WriteWords(*master, d.address, Encode(d, high + 1)), 0) << high + 1;
    }
}

TEST_P(DescriptionTest, FactoryTemplatesHoldTheInitialValues) {
    // Counted so that the test fails when the text lacks one of 0x0105 to 0x0108, instead of
    // passing with nothing compared.
    int templates = 0;
    for (const auto& d : declared) {
        if (d.address < 0x0105 || d.address > 0x0108) continue;
        SCOPED_TRACE(d.name);
        ++templates;
        std::vector<uint16_t> words;
        ASSERT_EQ(master->Read(d.address, 1, words), 0);
        // The word is compared as signed, so 0xFFFF matches an initial value of -1. The fallback
        // of -9999 makes a missing or unreadable init line show up as a mismatch.
        EXPECT_EQ(int16_t(words[0]), Number<int>(d.init).value_or(-9999));
        EXPECT_EQ(master->Write(d.address, words[0]), 0) << "the reset writes the initial value";
        EXPECT_FALSE(d.inTree) << "a write-all must not set off a reset";
    }
    EXPECT_EQ(templates, 4);
}

INSTANTIATE_TEST_SUITE_P(Types, DescriptionTest, ::testing::ValuesIn(kTypes));
