#include "view/export/HtmlExport.h"

#include "descriptions/ContainerFiles.h"
#include "descriptions/TempFolder.h"
#include "document/CKRN6Doc.h"
#include "fakes/RecordingUserInterface.h"

#include "model/AppContext.h"
#include "model/Text.h"
#include "resources/HtmlNote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Held as UTF-8 although the meta tag names windows-1251: the two agree only once EncodeForFile
// has converted the page. The title's device name is swapped by PagesWithoutSections, which
// searches for the words "прибора ЗЕФ100", so a change of this wording must be made there too.
const std::string kHeader =
    "<html>\n<head>\n<meta HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">\n"
    "\t<title>Список параметров прибора ЗЕФ100</title>\n</head>\n\n<body>\n"
    "<h4>Список конфигурационных параметров</h4>\n"
    "<table border=1 width=\"100%\" style=\"font-size=12px\">\n";
const std::string kTableEnd = "</table>\n\n<br>\n";
// Comes after the format note; the parameter table was already closed by kTableEnd. Pages are
// compared exactly, so the upper-case tag matters.
const std::string kPageEnd = "</TABLE>\n</body>\n</html>";

// Eight column heads, matching the colspan of the section line and the eight cells of a row. They
// are repeated under each section heading, not written once per table.
const std::string kCaptions =
    "<tr>\n"
    "<td><strong><b>№</b></strong></td>\n"
    "<td><strong><b>Команда</b></strong></td>\n"
    "<td><strong><b>Кол-во Регистров</b></strong></td>\n"
    "<td><strong><b>Описание</b></strong></td>\n"
    "<td><strong><b>Тип</b></strong></td>\n"
    "<td><strong><b>Индексация</b></strong></td>\n"
    "<td><strong><b>Диапазон значений</b></strong></td>\n"
    "<td><strong><b>Атрибуты</b></strong></td>\n"
    "</tr>\n";

// The path goes in as it is given, so a caller passes it already escaped and with its numbers
// collapsed.
std::string Section(const std::string& path) {
    return "<tr><td colspan=8 bgColor=\"#ffffaa\"><b>" + path + "</b></td></tr>\n" + kCaptions;
}

// The number counts from 0 within the parameter's own branch. The texts are not escaped here,
// because a type may hold list markup of its own; callers write &amp; and &lt; themselves.
std::string Row(int number, const std::string& name, int count, const std::string& comment, const std::string& type,
                const std::string& index, const std::string& range, const std::string& attributes) {
    // Only the two numbers go through Text::Format. The texts are joined with +, so a percent sign
    // in one of them stays a plain character.
    return Text::Format("<tr>\n\t<td>%i\t</td>\n", number) + "\t<td>" + name + "\t</td>\n" +
           Text::Format("\t<td>%d\t</td>\n", count) + "\t<td>" + comment + "\t</td>\n" + "\t<td>" + type +
           "\t</td>\n" + "\t<td>" + index + "\t</td>\n" + "\t<td>" + range + "\t</td>\n" + "\t<td>" + attributes +
           "\t</td>\n</tr>\n";
}

// The device type and program folder of the loads, put back afterwards.
class ExportFromDescription : public ::testing::Test {
protected:
    // AppContext is one instance shared by the tests of the process; a device type left behind
    // would change what a later test loads.
    void SetUp() override {
        AppContext& app = AppContext::Instance();
        m_savedType = app.m_deviceType;
        m_savedFolder = app.m_programFolder;
    }
    // GoogleTest runs this after a failed ASSERT in the test body too, so the old values come back
    // in that case as well.
    void TearDown() override {
        AppContext& app = AppContext::Instance();
        app.m_deviceType = m_savedType;
        app.m_programFolder = m_savedFolder;
    }

    // Loads a description text (UTF-8) as the ZEF100 stream of a container of its own.
    void LoadFixture(CKRN6Doc& doc, const std::string& treeFile) {
        // An ASSERT that fails in this helper returns from the helper only, and the calling test
        // goes on. That is why the caller checks doc.m_root before it uses the tree.
        const std::string text = ContainerFiles::ReadFile(std::string(ZEF_DIALOG_FIXTURES) + "/" + treeFile);
        // The stream holds deflated text in code page 1251, so the UTF-8 fixture is converted
        // first and compressed second. A fixture character without a place in that code page makes
        // value() throw.
        ASSERT_TRUE(ContainerFiles::WriteRaw(m_folder / CKRN6Doc::kContainerName,
                                             {{"zef100.tree", ContainerFiles::Deflate(Text::Utf8ToCp1251(text).value())}}));
        // Both settings must stand before LoadDescription, which takes no arguments and depends on
        // them for what it loads.
        AppContext::Instance().m_programFolder = m_folder.Path().string() + "/";
        AppContext::Instance().m_deviceType = 1;
        ASSERT_TRUE(doc.LoadDescription());
        // The streamed message is evaluated only when the check fails, that is when there is a
        // box, so front() is never called on an empty list.
        ASSERT_TRUE(m_scopedUi.ui.boxes.empty()) << m_scopedUi.ui.boxes.front().text;
    }

    // Collects message boxes in ui.boxes, which lets a test demand that a load raised none and
    // print the text of the first if it did.
    ScopedUserInterface m_scopedUi;
    TempFolder m_folder;
    int m_savedType = -1;
    std::string m_savedFolder;
};

}  // namespace

// The fixture's root lists: a network branch, two copies of "Канал_№", a single-parameter branch, the two
// copies again, and a group without parameters of its own that holds both once more.
TEST_F(ExportFromDescription, SectionsOfTheFixture) {
    CKRN6Doc doc;
    LoadFixture(doc, "export.tree");
    ASSERT_NE(doc.m_root, nullptr);

    // The index text reads as start 0, step 1, last index 1, which fits the two copies of the
    // channel.
    const std::string measured = Row(0, "0x0011", 2, "Измерено, №...", "float", "0,1..1", "нет ограничений", "нет атрибутов");
    // The "<" inside a choice is escaped while the list tags around it are not: escaping applies
    // to each choice before the list is built around it.
    const std::string mode =
        Row(1, "0x0012", 1, "Режим канала", "\n\t<ol start=0>\n\t\t<li> Выкл\n\t\t<li> Вкл\n\t\t<li> Авто &lt;режим&gt;\n\t</ol>",
            "0,1..1", "нет ограничений", "обычн. атрибуты");
    // Its number is 0 again, since numbering restarts with each branch even where no section
    // heading separates the rows.
    const std::string single = Row(0, "0x0013", 1, "Одиночный", "int", "без индекса", "нет ограничений", "нет атрибутов");
    // The page is compared in one piece, so a section out of order or a lost line break fails just
    // like a wrong value. The note is taken from Resources, as its content has a test of its own.
    const std::string expected =
        kHeader +
        Section("Сеть") + Row(0, "0x0010", 1, "Адрес &amp; номер", "int", "без индекса", "от 1.000 до 247.000", "нет атрибутов") +
        Row(1, "0x0014", 1, "Скорость", "\n\t<ol start=0>\n\t\t<li> 9600\n\t\t<li> 19200\n\t</ol>", "без индекса",
            "нет ограничений", "нет атрибутов") +
        Section("Канал №...") + measured + mode +  // the second copy follows the first: left out
        single +                                   // one parameter: its row without a section
        Section("Канал №...") + measured + mode +  // after another sibling the name comes again
        Section("Группа\\Канал №...") + measured + mode + single +  // the group itself has no section
        kTableEnd + std::string(Resources::DataFormatNote()) + kPageEnd;
    EXPECT_EQ(HtmlExport::BuildParameterList(doc.m_root, 1), expected);
}

TEST_F(ExportFromDescription, ShippedZef100DescriptionMatchesItsGoldenFile) {
    AppContext::Instance().m_programFolder = ZEF_BIN_FOLDER;
    AppContext::Instance().m_deviceType = 1;
    CKRN6Doc doc;
    ASSERT_TRUE(doc.LoadDescription());
    ASSERT_TRUE(m_scopedUi.ui.boxes.empty()) << m_scopedUi.ui.boxes.front().text;

    // Compares the encoded file rather than the page text, so the code page and the line ends are
    // covered as well.
    const std::string bytes = HtmlExport::EncodeForFile(HtmlExport::BuildParameterList(doc.m_root, 1));
    const std::string golden = std::string(ZEF_DIALOG_GOLDEN) + "/parlist-zef100.html";
    // Any value of the variable, even an empty one, rewrites the golden file first. The comparison
    // below then reads back what was just written, so such a run shows no difference; the diff of
    // the file does.
    if (std::getenv("ZEF_UPDATE_GOLDEN")) ContainerFiles::WriteFile(golden, bytes);
    EXPECT_EQ(bytes, ContainerFiles::ReadFile(golden)) << "regenerate with ZEF_UPDATE_GOLDEN=1 and review the diff";
}

// With nothing to list the page is still complete: header, empty table, note and end. Only the
// title depends on the device type.
TEST(HtmlExport, PagesWithoutSections) {
    struct Case {
        const char* what;
        bool tree;
        int deviceType;
        std::string title;
    };
    // Types 0 and 2 share one title and 1, 3 and 5 the other; -1 and 6 lie outside the table on
    // either side and give the placeholder, whose angle brackets arrive escaped.
    const Case cases[] = {
        {"no main tree", false, 1, "ЗЕФ100"},
        {"a root without children", true, 0, "ЗЕФ10"},
        {"older ZEF10", true, 2, "ЗЕФ10"},
        {"older ZEF100", true, 3, "ЗЕФ100"},
        {"no device type chosen", true, -1, "&lt;неизвестен&gt;"},
        {"a row that identification never gives", false, 5, "ЗЕФ100"},
        {"a type outside the table", false, 6, "&lt;неизвестен&gt;"},
    };
    DescBranch root("Корень", 1, 1, 1, 1);
    root.m_parameters.push_back(std::make_unique<Parameter>("0x0001"));  // the root's own: never listed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string header = Text::ReplaceAll(kHeader, "прибора ЗЕФ100", "прибора " + c.title);
        EXPECT_EQ(HtmlExport::BuildParameterList(c.tree ? &root : nullptr, c.deviceType),
                  header + kTableEnd + std::string(Resources::DataFormatNote()) + kPageEnd);
    }
}

TEST(HtmlExport, SectionPathsAreEscapedAndNested) {
    DescBranch root("Корень", 1, 1, 1, 1);
    auto outer = std::make_unique<DescBranch>("A & <B>", 1, 1, 2, 3);
    auto inner = std::make_unique<DescBranch>("Вход №2", 1, 1, 2, 3);
    // Two parameters are needed here: a branch with a single one would get its row without a
    // section, and there would be no path to check.
    inner->m_parameters.push_back(std::make_unique<Parameter>("0x0001"));
    inner->m_parameters.push_back(std::make_unique<Parameter>("x&y"));
    outer->m_children.push_back(std::move(inner));
    root.m_children.push_back(std::move(outer));

    std::string out;
    // Called directly, this appends just sections and rows, without header or note. The empty
    // string is the path so far; the root's own name does not enter it, so the path starts with
    // the outer branch.
    HtmlExport::WriteHtmlBranch(out, root, "", root);
    // A parameter made from its name alone has the count 0 and this placeholder as its comment.
    const std::string unknown = "&lt;неизвестный параметр&gt;";
    const std::string unknownType = "\n\t<ol start=0>\n\t\t<li> неизвестен\n\t</ol>";  // a new parameter's type
    // The outer branch has no parameters and so no section, but its escaped name leads the path.
    // The inner "№2" is collapsed, and the parameter name "x&y" is escaped in its row.
    EXPECT_EQ(out, Section("A &amp; &lt;B&gt;\\Вход №...") +
                       Row(0, "0x0001", 0, unknown, unknownType, "без индекса", "нет ограничений", "нет атрибутов") +
                       Row(1, "x&amp;y", 0, unknown, unknownType, "без индекса", "нет ограничений", "нет атрибутов"));
}

TEST(HtmlExport, CollapsedNames) {
    struct Case {
        std::string name, collapsed;
    };
    // The number after the sign gives way to dots, whatever its length, and the text behind it
    // stays. In "Канал № 3 ввода" the space before the 3 goes too, while "Вход № сигнала", with no
    // number, gets the dots and keeps its space.
    const Case cases[] = {
        {"Канал №3 ввода", "Канал №... ввода"},
        {"Канал №12 ввода", "Канал №... ввода"},
        {"Вход №2", "Вход №..."},
        {"№5 первый", "№... первый"},
        // As indexed copies are named: the index stands apart from the sign.
        {"Канал № 1", "Канал №..."},
        {"Канал № 3 ввода", "Канал №... ввода"},
        {"Вход № сигнала", "Вход №... сигнала"},
        {"Без номера", "Без номера"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HtmlExport::CollapseNumberedName(c.name), c.collapsed);
    }
}

TEST(HtmlExport, IndexTexts) {
    // Copies with the linear indexes given, each in a branch of its own; the first match sets the step.
    struct Case {
        const char* what;
        std::vector<int> indexes;
        std::string text;
    };
    // The text begins with 0 even for copies 1 to 4 and ends with the last copy's index: 0, 2 and
    // 4 give step 2 and end 4, so "0,2..4". A lone copy at 0 and a name not found read the same.
    const Case cases[] = {
        {"not indexed", {0}, "без индекса"},
        {"copies 0 to 3", {0, 1, 2, 3}, "0,1..3"},
        {"copies 1 to 4", {1, 2, 3, 4}, "0,1..4"},
        {"every second index", {0, 2, 4}, "0,2..4"},
        {"absent", {}, "без индекса"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DescBranch root("Корень", 1, 1, 1, 1);
        for (int index : c.indexes) {
            auto copy = std::make_unique<DescBranch>("Канал", 1, 1, 2, 3);
            auto p = std::make_unique<Parameter>("0x0005");
            // The copies share their branch and parameter names; the index alone tells them apart.
            p->m_linearIndex = index;
            copy->m_parameters.push_back(std::move(p));
            copy->m_parameters.push_back(std::make_unique<Parameter>("0X0005"));  // only the first of a branch counts
            root.m_children.push_back(std::move(copy));
        }
        EXPECT_EQ(HtmlExport::IndexText(root, "0x0005"), c.text);
    }
}

TEST(HtmlExport, FileBytesAreCodePage1251WithCrLf) {
    // No tree is needed, since the title and the note already bring Cyrillic letters, the "№" sign
    // and many line ends.
    const std::string page = HtmlExport::BuildParameterList(nullptr, 1);
    const std::string bytes = HtmlExport::EncodeForFile(page);
    EXPECT_TRUE(bytes.starts_with("<html>\r\n<head>\r\n<meta HTTP-EQUIV"));
    EXPECT_TRUE(bytes.ends_with("</TABLE>\r\n</body>\r\n</html>"));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // This finds a line feed without its carriage return. A doubled carriage return would pass
        // here but leave one over in the last comparison of the test.
        if (bytes[i] == '\n') {
            ASSERT_EQ(bytes[i - 1], '\r') << "bare line feed at " << i;
        }
    }
    // "ЗЕФ100" and the note's heading in code page 1251.
    EXPECT_NE(bytes.find("\xC7\xC5\xD4" "100</title>"), std::string::npos);
    // A hex escape takes in every hex digit that follows, which is why the literal above is split
    // before "100"; here the colon ends the last escape.
    EXPECT_NE(bytes.find("\xCF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5:"), std::string::npos);  // "Примечание:"
    EXPECT_NE(bytes.find("<th width=\"4%\">\xB9</th>"), std::string::npos);                   // "№"
    // Undoing both steps must give the page back exactly, so no character was replaced or dropped
    // on the way to code page 1251.
    EXPECT_EQ(Text::Cp1251ToUtf8(Text::ReplaceAll(bytes, "\r\n", "\n")), page);
}

// What the note must render: its headings, its column heads and the seven formats.
TEST(HtmlExport, DataFormatNoteHoldsTheSevenFormats) {
    const std::string note(Resources::DataFormatNote());
    // The note brings a meta tag of its own, so a full page holds two, differing in letter case.
    EXPECT_TRUE(note.starts_with("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"));
    // The brackets in ">int<" ask for an element that holds just that word; a bare "int" could
    // also turn up inside a longer one. The order of the texts is not checked.
    for (const char* text :
         {"Примечание:", "Форматы представления данных:", ">№<", ">Сокращенная мнемоника<", ">Характеристика<", ">float<",
          ">int<", ">ASCI<", ">CLK_frm<", ">string<", ">STORED_DOT<", ">Перечень значений<",
          "32-разрядное число с плавающей точкой.", "16-разрядное знаковое число с односторонней десятичной точкой.",
          "(от 1 до 15 ASCII-символов).", "Составной тип данных с информацией о времени.",
          "Нетипизированные целые числа или наборы битов.", "8-разрядное целочисленное число."}) {
        SCOPED_TRACE(text);
        EXPECT_NE(note.find(text), std::string::npos);
    }
    EXPECT_TRUE(Text::Utf8ToCp1251(note).has_value());  // every character exists in the page's code page
}
