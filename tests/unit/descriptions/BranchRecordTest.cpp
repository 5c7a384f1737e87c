/*
 * Checks the byte layout in which a branch tree is saved, and how loading pairs saved records with
 * a tree that is already there. Small little-endian helpers build the expected bytes by hand,
 * Stored runs a tree through an ArchiveWriter, and Load feeds bytes through an ArchiveReader into
 * a second tree. That second tree must be instantiated first, since its parameters and children
 * are what the records are matched against.
 */
#include "model/Archive.h"
#include "model/DescBranch.h"
#include "model/Text.h"

#include "BranchBuilder.h"

#include "model/AppContext.h"
#include "model/DeviceModelHooks.h"

#include <gtest/gtest.h>

namespace {

std::string U8(int v) { return std::string(1, static_cast<char>(v)); }
std::string U16(int v) { return U8(v & 0xFF) + U8((v >> 8) & 0xFF); }
std::string U32(std::uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>(v >> 16)); }
// The length byte counts CP1251 bytes, not UTF-8 bytes: "Прибор" takes 12 bytes in UTF-8 but is
// written as a 6 and six bytes. A single length byte limits this helper to short texts.
std::string Counted(const std::string& utf8) {
    std::string cp = Text::Utf8ToCp1251(utf8).value();
    return U8(static_cast<int>(cp.size())) + cp;
}
// The first use of a class spells out 0xFFFF, schema and name; later uses are 0x8000 plus the
// number the class got in order of first appearance. Here DescBranch is 1, MyConverter 2 and
// Parameter 3, hence 0x8001, 0x8002 and 0x8003.
std::string NewTag(int schema, const std::string& name) { return U16(0xFFFF) + U16(schema) + U16(static_cast<int>(name.size())) + name; }

// A parameter record as the configuration file holds it, with its two class tags.
std::string ParameterRecord(bool firstInFile, const std::string& name, const std::string& value,
                            const std::string& comment, bool indexed, int linearIndex) {
    return (firstInFile ? NewTag(3, "MyConverter") : U16(0x8002)) + Counted(name) + Counted(value) +
           (firstInFile ? NewTag(1, "Parameter") : U16(0x8003)) + Counted(comment) + U8(indexed) +
           U32(static_cast<std::uint32_t>(linearIndex)) + U32(0) + U8(1) + Counted("") + U8(0) + U8(0) + U8(0) +
           U8(1) + U8(0) + U32(0);
}

struct Tree {
    explicit Tree(std::unique_ptr<DescBranch> top) : root(std::move(top)) { root->Instantiate(pout, false, 0); }
    // Declared before root, so it is ready when Instantiate receives it and is destroyed after the
    // parameters that may point into it.
    DescBranch::PoutTable pout{};
    std::unique_ptr<DescBranch> root;
};

// Прибор with its own parameter 0x0009 and two instances of Канал, each with 0x0002.
Tree TwoLevelTree() {
    auto root = Declared("Прибор");
    With(*root, Template("0x0009", "int", "Версия"));
    auto channel = Declared("Канал");
    With(*channel, Template("0x0002"));
    WithInstances(*root, *channel, 2);
    return Tree(std::move(root));
}

std::string Stored(const DescBranch& branch) {
    ArchiveWriter writer;
    branch.Serialize(writer);
    return writer.Bytes();
}

// The bytes must be used up exactly, so a record skipped by the wrong length fails here even when
// the loaded values look right.
void Load(DescBranch& branch, const std::string& bytes) {
    ArchiveReader reader(bytes);
    branch.Serialize(reader);
    EXPECT_TRUE(reader.AtEnd());
}

}  // namespace

TEST(BranchRecord, GoldenBytesOfATwoLevelTree) {
    Tree tree = TwoLevelTree();
    // The key before a parameter holds the linear index in its high half, or 0xFFFF when not
    // indexed, and the register in its low half: 0x00010002 is register 2 of the second channel.
    // Multiplicity and index base follow the parameters, then the children come with no count
    // before them.
    const std::string expected =
        NewTag(3, "DescBranch") + Counted("Прибор") + U32(1) +
        U32(0xFFFF0009) + ParameterRecord(true, "0x0009", "Нет данных", "Версия", false, 0) +
        U32(1) + U32(1) +
        U16(0x8001) + Counted("Канал 1") + U32(1) +
        U32(0x00000002) + ParameterRecord(false, "0x0002", "Нет данных", "Канал 1", true, 0) +
        U32(2) + U32(1) +
        U16(0x8001) + Counted("Канал 2") + U32(1) +
        U32(0x00010002) + ParameterRecord(false, "0x0002", "Нет данных", "Канал 2", true, 1) +
        U32(2) + U32(2);
    EXPECT_EQ(Stored(*tree.root), expected);
}

TEST(BranchRecord, LoadingFillsATreeOfTheSameShape) {
    Tree written = TwoLevelTree();
    written.root->m_children[1]->m_parameters[0]->m_value = "42";
    written.root->m_parameters[0]->m_value = "3.1";
    // The renamed branch must still load into children[0]: children are paired by position, and
    // the name comes from the record.
    written.root->m_children[0]->m_name = "Переименован";
    written.root->m_children[0]->m_indexBase = 9;

    Tree read = TwoLevelTree();
    Load(*read.root, Stored(*written.root));
    EXPECT_EQ(read.root->m_parameters[0]->m_value, "3.1");
    EXPECT_EQ(read.root->m_children[0]->m_parameters[0]->m_value, "Нет данных");
    EXPECT_EQ(read.root->m_children[1]->m_parameters[0]->m_value, "42");
    EXPECT_EQ(read.root->m_children[0]->m_name, "Переименован");
    EXPECT_EQ(read.root->m_children[0]->m_indexBase, 9);
}

TEST(BranchRecord, ParametersSharingAKeyKeepTheirOwnRecords) {
    // Names that begin with no hexadecimal number all have register 0.
    auto make = [](std::vector<const char*> names) {
        auto branch = Declared("Связь");
        for (const char* n : names) With(*branch, Template(n));
        return Tree(std::move(branch));
    };
    Tree written = make({"Rd.St", "PrtY", "Sbit"});
    written.root->m_parameters[0]->m_value = "1";
    written.root->m_parameters[1]->m_value = "2";
    written.root->m_parameters[2]->m_value = "3";
    for (const auto& p : written.root->m_parameters) ASSERT_EQ(DescBranch::RecordKey(*p), 0xFFFF0000u);
    const std::string bytes = Stored(*written.root);

    struct Case {
        const char* what;
        std::vector<const char*> names;
        std::vector<const char*> values;
    };
    // With equal keys the name decides, ignoring case. In the last case the record of Rd.St finds
    // no taker, and Prot stays without data instead of getting a value by position.
    const Case cases[] = {
        {"same order", {"Rd.St", "PrtY", "Sbit"}, {"1", "2", "3"}},
        {"another order", {"Sbit", "Rd.St", "PrtY"}, {"3", "1", "2"}},
        {"another case", {"RD.ST", "prty", "Sbit"}, {"1", "2", "3"}},
        {"a stored name that is gone", {"PrtY", "Prot", "Sbit"}, {"2", "Нет данных", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree read = make(c.names);
        Load(*read.root, bytes);
        for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(read.root->m_parameters[i]->m_value, c.values[i]);
    }
}

// The keys differ (register 9 against 0x10, 2 against 3), yet each record must be read through to
// its end or everything after it would be misplaced. Branch name and multiplicity are still taken
// from the file.
TEST(BranchRecord, RecordsMatchingNothingAreReadAndDropped) {
    Tree written = TwoLevelTree();
    written.root->m_parameters[0]->m_value = "7";
    written.root->m_children[1]->m_parameters[0]->m_value = "8";
    written.root->m_multiplicity = 4;

    auto root = Declared("Другой");
    With(*root, Template("0x0010"));
    auto channel = Declared("Канал");
    With(*channel, Template("0x0003"));
    WithInstances(*root, *channel, 2);
    Tree read(std::move(root));
    Load(*read.root, Stored(*written.root));
    EXPECT_EQ(read.root->m_parameters[0]->m_value, "Нет данных");
    EXPECT_EQ(read.root->m_children[1]->m_parameters[0]->m_value, "Нет данных");
    EXPECT_EQ(read.root->m_name, "Прибор");
    EXPECT_EQ(read.root->m_multiplicity, 4);
    EXPECT_EQ(read.root->m_children[1]->m_name, "Канал 2");
}

// Trees are written with schema 3. Under schema 2 a branch reads its tag and no fields, but its
// children are still visited, which makes three tags for three branches.
TEST(BranchRecord, AnotherSchemaReadsNothingButTheClassTags) {
    Tree read = TwoLevelTree();
    Load(*read.root, NewTag(2, "DescBranch") + U16(0x8001) + U16(0x8001));
    EXPECT_EQ(read.root->m_name, "Прибор");
    EXPECT_EQ(read.root->m_children[1]->m_name, "Канал 2");
    EXPECT_EQ(read.root->m_children[1]->m_indexBase, 2);
}

TEST(BranchRecord, OnlyALoadedLogRecordReachesTheDeviceModel) {
    struct Pairing : DeviceModelHooks {
        Parameter* SyncPairedParameter(Parameter& p) override {
        // Copying the value at the moment of the call shows that it was loaded before the hook
        // ran.
        synced.push_back(p.m_value);
        return nullptr;
    }
        std::vector<std::string> synced;
    } model;
    auto make = [](const char* name) {
        auto branch = Declared("Журнал");
        With(*branch, Template(name));
        return Tree(std::move(branch));
    };
    Tree written = make("Log");
    written.root->m_parameters[0]->m_value = "5";
    const std::string bytes = Stored(*written.root);

    // The context holds a plain pointer to a local object, so it has to be cleared before model
    // goes out of scope.
    AppContext::Instance().m_currentDevice = &model;
    Tree other = make("Prot");
    Load(*other.root, bytes);
    EXPECT_TRUE(model.synced.empty());
    Tree same = make("Log");
    Load(*same.root, bytes);
    AppContext::Instance().m_currentDevice = nullptr;
    EXPECT_EQ(model.synced, std::vector<std::string>{"5"});
}
