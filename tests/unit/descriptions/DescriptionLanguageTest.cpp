/*
 * Feeds single lines of the description language to CKRN6Doc::ParseDescriptionLine and checks the
 * return value, the skip flag, the message boxes and what the line left in the document. Most
 * cases sit in tables: a loop builds a new document per row, parses the row's preparatory lines
 * where it has them, then the line under test. The skip flag belongs to the caller and passes by
 * reference from line to line, which is how conditional sections carry over. The later tests cover
 * the pointers a refused branch line must not move and the lookup of constants.
 */
#include "document/CKRN6Doc.h"

#include "fakes/RecordingUserInterface.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The one message a line is expected to raise. It is compared with the recorded box exactly, so an
// unknown command must be quoted as it stood, outer blanks included.
struct Box {
    const char* text;
    const char* caption;
    unsigned style;
};

// The style of the unknown-command message. A duplicate constant and an item that names nothing
// use IconStop alone, so the flags are compared as a whole.
constexpr unsigned kStopNoOwner = Mb::IconStop | Mb::NoOwner;

// Stops at the first refused line and returns 0, so a broken preparation is noticed before the
// line under test runs. The skip flag is left as the last parsed line set it.
int ParseAll(CKRN6Doc& doc, const std::vector<std::string>& lines, bool& skip) {
    for (const auto& line : lines)
        if (!doc.ParseDescriptionLine(line, skip)) return 0;
    return 1;
}

}  // namespace

TEST(DescriptionLanguage, EveryLineKindAndError) {
    using Check = std::function<void(const CKRN6Doc&)>;
    // An empty box means that no message may appear, even where the result is 0: a line that
    // merely lacks a word is refused silently. An empty check leaves the document unexamined.
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string line;
        int result;
        std::optional<Box> box;
        Check check;
    };
    const Case cases[] = {
        {"empty line", {}, "", 1, {}, {}},
        {"blanks and tabs", {}, " \t  ", 1, {}, {}},
        {"comment ;", {}, "; parameter x", 1, {}, {}},
        {"comment '", {}, "' parameter x", 1, {}, {}},
        {"; glued to text", {}, ";comment here", 0,
         Box{"Непонятная команда в описателе ';comment here'", "Ошибка в описателе", kStopNoOwner}, {}},
        {"unknown keyword", {}, "  bogus  line ", 0,
         Box{"Непонятная команда в описателе '  bogus  line '", "Ошибка в описателе", kStopNoOwner}, {}},
        {"one word", {}, "bogus", 1, {}, {}},
        {"keyword in another case", {}, "CONST N 5", 1, {}, [](const CKRN6Doc& d) {
             ASSERT_EQ(d.m_consts.size(), 1u);
             EXPECT_EQ(d.m_consts[0].m_value, 5.0);
         }},
        {"const reads a leading number", {}, "const N 2.5e1x", 1, {}, [](const CKRN6Doc& d) {
             // Reading stops at the first character that cannot continue the number: "2.5e1x"
             // gives 2.5e1, that is 25, and the x is dropped.
             EXPECT_EQ(d.m_consts[0].m_value, 25.0);
         }},
        {"const without a number", {}, "const N abc", 1, {}, [](const CKRN6Doc& d) {
             // Text with no leading number counts as 0 and the line is still accepted; only a
             // missing word refuses it.
             EXPECT_EQ(d.m_consts[0].m_value, 0.0);
         }},
        {"duplicate const", {"const N 5"}, "const n 6", 0,
         Box{"Константа 'n' уже определена!", "Ошибка в описателе", Mb::IconStop}, [](const CKRN6Doc& d) {
             // Names are compared without regard to case, so "n" collides with "N" and the earlier
             // definition stays alone.
             EXPECT_EQ(d.m_consts.size(), 1u);
         }},
        {"const without a value", {}, "const N", 0, {}, {}},
        {"type joins its values", {}, "type Режим Выкл Авто_режим", 1, {}, [](const CKRN6Doc& d) {
             ASSERT_EQ(d.m_types.size(), 1u);
             EXPECT_EQ(d.m_types[0].m_name, "Режим");
             // The values are joined with a colon, and an underscore inside a value stands for a
             // blank, since blanks separate the words of a line.
             EXPECT_EQ(d.m_types[0].m_value, "Выкл:Авто режим");
         }},
        {"type without values", {}, "type T", 1, {}, [](const CKRN6Doc& d) { EXPECT_EQ(d.m_types[0].m_value, ""); }},
        {"parameter", {}, "parameter 12x @2 int Ком_ментарий", 1, {}, [](const CKRN6Doc& d) {
             ASSERT_EQ(d.m_parameters.size(), 1u);
             const DescParameter& p = d.m_parameters[0];
             EXPECT_EQ(p.m_name, "12x");
             // The register comes from the leading decimal digits of the name: "12x" gives 12,
             // while the name itself keeps the x.
             EXPECT_EQ(p.m_register, 12);
             EXPECT_EQ(p.m_registerCount, 2);
             EXPECT_EQ(p.m_type, "int");
             // Unlike the values of a type, the comment still has its underscore after parsing.
             EXPECT_EQ(p.m_comment, "Ком_ментарий");
             // Attributes start at 1; the noattr option is what turns them to 0.
             EXPECT_EQ(p.m_attributes, 1);
             EXPECT_EQ(p.m_table, 0);
             EXPECT_EQ(p.m_indexMode, 0);
             EXPECT_EQ(p.m_initialValue, "");
         }},
        {"hexadecimal name has register 0", {}, "parameter 0x0005 1 int c", 1, {}, [](const CKRN6Doc& d) {
             // The name is read as decimal here, so "0x0005" stops at the x and yields 0, not 5.
             EXPECT_EQ(d.m_parameters[0].m_register, 0);
         }},
        {"declared type, the last one wins", {"type t A B", "type T C D"}, "parameter P 1 t c", 1, {},
         [](const CKRN6Doc& d) { EXPECT_EQ(d.m_parameters[0].m_type, "C:D"); }},
        {"noattr", {}, "parameter P 1 int c NoAttr 5", 1, {}, [](const CKRN6Doc& d) {
             EXPECT_EQ(d.m_parameters[0].m_attributes, 0);
             // The option takes a word after it, but the 5 given to noattr is not kept as a table
             // argument.
             EXPECT_EQ(d.m_parameters[0].m_tableArgument, 0);
         }},
        {"table with +", {}, "parameter P 1 int c table3+ 7", 1, {}, [](const CKRN6Doc& d) {
             EXPECT_EQ(d.m_parameters[0].m_table, 3);
             EXPECT_EQ(d.m_parameters[0].m_tableArgument, 7);
             // The sign after the table number selects the index mode: + gives 1, * gives 2, and 0
             // remains when no table option took effect.
             EXPECT_EQ(d.m_parameters[0].m_indexMode, 1);
         }},
        {"table with *", {}, "parameter P 1 int c TABLE2* 4", 1, {}, [](const CKRN6Doc& d) {
             EXPECT_EQ(d.m_parameters[0].m_table, 2);
             EXPECT_EQ(d.m_parameters[0].m_indexMode, 2);
         }},
        {"option without its argument", {}, "parameter P 1 int c table4+", 1, {}, [](const CKRN6Doc& d) {
             // An option at the end of the line with no argument is ignored as a whole, so neither
             // the 4 nor the + leaves a trace and the line still succeeds.
             EXPECT_EQ(d.m_parameters[0].m_table, 0);
             EXPECT_EQ(d.m_parameters[0].m_indexMode, 0);
             EXPECT_EQ(d.m_parameters[0].m_attributes, 1);
         }},
        {"parameter without a comment", {}, "parameter P 1 int", 0, {}, [](const CKRN6Doc& d) {
             EXPECT_TRUE(d.m_parameters.empty());
         }},
        {"rule on the first of two", {"parameter P 1 int a", "parameter p 1 int b"}, "rule P -1.5 2e2", 1, {},
         [](const CKRN6Doc& d) {
             // "P" and "p" are the same name to the lookup, and the rule goes to the first
             // declared of them only.
             EXPECT_EQ(d.m_parameters[0].m_min, -1.5);
             EXPECT_EQ(d.m_parameters[0].m_max, 200.0);
             EXPECT_EQ(d.m_parameters[1].m_max, 0.0);
         }},
        {"rule on an undeclared name", {}, "rule X 1 2", 0,
         Box{"Параметр 'X' не определен.", "Ошибка описателя", Mb::IconWarning}, {}},
        {"rule without a maximum", {"parameter P 1 int a"}, "rule P 1", 0, {},
         [](const CKRN6Doc& d) { EXPECT_EQ(d.m_parameters[0].m_min, 0.0); }},
        {"init", {"parameter P 1 int a"}, "init p Авто_режим", 1, {},
         [](const CKRN6Doc& d) { EXPECT_EQ(d.m_parameters[0].m_initialValue, "Авто режим"); }},
        {"init on an undeclared name", {}, "init X 1", 0,
         Box{"Параметр 'X' не определен.", "Ошибка описателя", Mb::IconWarning}, {}},
        {"init without a value", {"parameter P 1 int a"}, "init P", 0, {}, {}},
        {"branch of count 0", {"parameter P 1 int a"}, "branch B 0 1 1 P", 1, {},
         [](const CKRN6Doc& d) { EXPECT_TRUE(d.m_declaredBranches.empty()); }},
        {"branch without a count", {}, "branch B", 1, {},
         [](const CKRN6Doc& d) { EXPECT_TRUE(d.m_declaredBranches.empty()); }},
        {"branch counted by a constant", {"const N 2.9", "parameter P 1 int a"}, "branch B n 3 4 P", 1, {},
         [](const CKRN6Doc& d) {
             // The constant 2.9 is cut down to 2, not rounded to 3, and one branch is declared per
             // instance.
             ASSERT_EQ(d.m_declaredBranches.size(), 2u);
             for (int i = 0; i < 2; ++i) {
                 const DescBranch& b = *d.m_declaredBranches[i];
                 EXPECT_EQ(b.m_name, "B");
                 EXPECT_EQ(b.m_multiplicity, 2);
                 // The multiplicity is the same in both instances; the index base tells them
                 // apart, counting from 1.
                 EXPECT_EQ(b.m_indexBase, i + 1);
                 EXPECT_EQ(b.m_imageIndex, 3);
                 EXPECT_EQ(b.m_selectedImageIndex, 4);
             }
         }},
        {"branch counted by a negative constant", {"const N -3"}, "branch B N 1 1", 1, {},
         [](const CKRN6Doc& d) { EXPECT_TRUE(d.m_declaredBranches.empty()); }},
        {"branch without its images", {}, "branch B 1 3", 0, {}, {}},
        {"branch copies every parameter and branch of an item",
         {"parameter P 1 int a", "parameter Q 1 int b", "parameter p 1 int c", "branch K 2 0 0 Q"},
         "branch B 1 0 0 P K Q", 1, {}, [](const CKRN6Doc& d) {
             // The two instances of K were declared before, so B is the last of three entries.
             const DescBranch& b = *d.m_declaredBranches.back();
             ASSERT_EQ(b.m_templates.size(), 3u);
             // The item P matches both "P" and "p", which bring comments a and c in order of
             // declaration; Q follows with b.
             EXPECT_EQ(b.m_templates[0].m_comment, "a");
             EXPECT_EQ(b.m_templates[1].m_comment, "c");
             EXPECT_EQ(b.m_templates[2].m_comment, "b");
             ASSERT_EQ(b.m_children.size(), 2u);
             EXPECT_EQ(b.m_children[1]->m_indexBase, 2);
             // One flag per copied entry, false for a parameter and true for a branch. The items P
             // K Q expand to P, p, K 1, K 2, Q, and this list is what preserves their mixed order,
             // as parameters and branches are stored apart.
             EXPECT_EQ(b.m_order, (std::vector<bool>{false, false, true, true, false}));
         }},
        {"branch item that names nothing", {"parameter P 1 int a"}, "root R 1 0 0 P nothing", 0,
         Box{"Что такое 'nothing', не ясно!", "Ошибка в описателе", Mb::IconStop}, [](const CKRN6Doc& d) {
             // P was resolvable, yet the line is refused as a whole: no half-built branch stays in
             // the list.
             EXPECT_TRUE(d.m_declaredBranches.empty());
             EXPECT_EQ(d.m_root, nullptr);
         }},
        {"root of count 2, the last instance is the tree", {"parameter P 1 int a"}, "root R 2 0 0 P", 1, {}, [](const CKRN6Doc& d) {
             ASSERT_EQ(d.m_declaredBranches.size(), 2u);
             // The root pointer refers to a branch owned by the declared list, so it is valid only
             // while that entry lives.
             EXPECT_EQ(d.m_root, d.m_declaredBranches[1].get());
             EXPECT_EQ(d.m_scanners, nullptr);
         }},
        {"#if with another word", {}, "#if version > 1.0", 1, {}, {}},
        {"#if alone", {}, "#if", 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUserInterface scoped;
        CKRN6Doc doc;
        bool skip = false;
        ASSERT_EQ(ParseAll(doc, c.before, skip), 1);
        EXPECT_EQ(doc.ParseDescriptionLine(c.line, skip), c.result);
        // Holds for the two #if rows as well: without the word "ver" the line is accepted and
        // starts no skipped section.
        EXPECT_FALSE(skip);
        const auto& boxes = scoped.ui.boxes;
        if (c.box) {
            // Stops the row here when the count is wrong, since the next lines index the first
            // box.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box->text);
            EXPECT_EQ(boxes[0].caption, c.box->caption);
            EXPECT_EQ(boxes[0].style, c.box->style);
        } else {
            // The text after << is evaluated only when the check fails, that is when a first box
            // exists.
            EXPECT_TRUE(boxes.empty()) << boxes[0].text;
        }
        if (c.check) c.check(doc);
    }
}

TEST(DescriptionLanguage, ConditionalSections) {
    struct Case {
        const char* what;
        int major, minor;
        std::string line;
        int result;
        bool skip;
    };
    // A version of -1 means unknown, and then the section is skipped before the third word is
    // needed. Otherwise the major parts decide and the minor parts break a tie: 1.9 < 2.0 holds.
    // Pieces follow C notation, so 0x10.010 is 16.8. A version without a minor part reads as 1.-1,
    // which makes 1.0 greater than "1".
    const Case cases[] = {
        {"no version known", -1, -1, "#if ver > 1.2", 1, true},
        {"no version, no word 3", -1, -1, "#if ver >", 1, true},
        {"greater holds", 1, 5, "#if ver > 1.2", 1, false},
        {"greater fails", 1, 2, "#if ver > 1.2", 1, true},
        {"less by the major part", 1, 9, "#if ver < 2.0", 1, false},
        {"less fails", 2, 0, "#if ver < 1.9", 1, true},
        {"less or equal", 1, 2, "#if ver <= 1.2", 1, false},
        {"greater or equal fails", 1, 1, "#if ver >= 1.2", 1, true},
        {"hexadecimal and octal pieces", 16, 8, "#if ver >= 0x10.010", 1, false},
        {"missing minor reads -1", 1, 0, "#if ver > 1", 1, false},
        {"other comparison clears", 1, 0, "#if ver == 1.0", 1, false},
        {"version word missing", 1, 0, "#if ver >", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUserInterface scoped;
        CKRN6Doc doc;
        doc.m_device.m_versionMajor = c.major;
        doc.m_device.m_versionMinor = c.minor;
        bool skip = false;
        EXPECT_EQ(doc.ParseDescriptionLine(c.line, skip), c.result);
        EXPECT_EQ(skip, c.skip);
        EXPECT_TRUE(scoped.ui.boxes.empty());
    }

    // Sections do not nest: #else inverts and #endif clears the one flag; skipped lines are never looked at.
    ScopedUserInterface scoped;
    CKRN6Doc doc;
    bool skip = false;
    // No version is set, so #if skips A and the bogus line; #else reads B, #ENDIF clears the flag
    // and C is read. The second #else has no #if before it and still inverts the flag, which skips
    // D and leaves it set at the end.
    ASSERT_EQ(ParseAll(doc,
                       {"#if ver > 1.2", "parameter A 1 int skipped", "bogus line", "#else", "parameter B 1 int read",
                        "#ENDIF", "parameter C 1 int read", "#else", "parameter D 1 int skipped"},
                       skip),
              1);
    EXPECT_TRUE(skip);
    ASSERT_EQ(doc.m_parameters.size(), 2u);
    EXPECT_EQ(doc.m_parameters[0].m_name, "B");
    EXPECT_EQ(doc.m_parameters[1].m_name, "C");
    // The absence of a message shows that the bogus line was not parsed.
    EXPECT_TRUE(scoped.ui.boxes.empty());
}

TEST(DescriptionLanguage, ARefusedBranchLineLeavesThePointersAsTheyWere) {
    ScopedUserInterface scoped;
    CKRN6Doc doc;
    bool skip = false;
    ASSERT_EQ(ParseAll(doc, {"parameter P 1 int a", "root R 1 0 0 P", "scanners S 1 0 0 P",
                             "branch Сетевые_параметры 1 0 0 P"},
                       skip),
              1);
    // These are plain pointers into the declared branches, remembered so that a change by a
    // refused line can be seen.
    DescBranch* root = doc.m_root;
    DescBranch* scanners = doc.m_scanners;
    DescBranch* network = doc.m_device.m_networkBranch;
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network, doc.m_declaredBranches.back().get());

    // Each line would move one of the pointers if it were accepted, but ends in an item that names
    // nothing. The last one reaches the network branch itself before it fails, so a pointer moved
    // while copying would show.
    for (const char* line : {"root R2 1 0 0 P nothing", "scanners S2 1 0 0 nothing",
                             "branch network_PARAMETRES 1 0 0 P nothing", "branch M 1 0 0 Сетевые_параметры nothing"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(doc.ParseDescriptionLine(line, skip), 0);
        EXPECT_EQ(doc.m_root, root);
        EXPECT_EQ(doc.m_scanners, scanners);
        EXPECT_EQ(doc.m_device.m_networkBranch, network);
        EXPECT_EQ(doc.m_declaredBranches.size(), 3u);
    }

    // The pointer follows a direct copy of the network branch.
    EXPECT_EQ(doc.ParseDescriptionLine("branch M 1 0 0 Сетевые_параметры", skip), 1);
    // The copy inside M takes over, although the declared original still exists; this is how the
    // pointer can travel into the final tree.
    EXPECT_EQ(doc.m_device.m_networkBranch, doc.m_declaredBranches.back()->m_children[0].get());
}

TEST(DescriptionLanguage, FindConstIgnoresCase) {
    ScopedUserInterface scoped;
    CKRN6Doc doc;
    EXPECT_EQ(doc.DefineConst("Channels", "4"), 1);
    // Starts at 0 so that the 4 below can only come from the lookup.
    double value = 0;
    EXPECT_TRUE(doc.FindConst("CHANNELS", value));
    EXPECT_EQ(value, 4.0);
    EXPECT_FALSE(doc.FindConst("other", value));
}
