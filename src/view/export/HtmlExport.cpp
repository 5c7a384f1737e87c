/*
 * Builds the parameter list as one growing UTF-8 string. BuildParameterList writes the frame of
 * the page and calls WriteHtmlBranch, which walks the tree depth first and appends section
 * headings and parameter rows. The root passed along unchanged lets IndexText search the whole
 * tree from any depth. EncodeForFile is a separate last step on the finished page.
 */
#include "HtmlExport.h"

#include "model/DescBranch.h"
#include "model/DeviceTypes.h"
#include "model/Text.h"
#include "resources/HtmlNote.h"

#include <cctype>

namespace HtmlExport {

namespace {

constexpr std::string_view kNumberSign = "№";

// The number of captions must stay equal to the colspan=8 of the heading row in WriteSectionRows.
constexpr const char* kColumnCaptions[] = {"№",   "Команда",    "Кол-во Регистров",  "Описание",
                                           "Тип", "Индексация", "Диапазон значений", "Атрибуты"};

void WriteSectionRows(std::string& out, const std::string& path) {
    out += "<tr><td colspan=8 bgColor=\"#ffffaa\"><b>" + Text::EscapeHtml(path) + "</b></td></tr>\n";
    out += "<tr>\n";
    for (const char* caption : kColumnCaptions) out += std::string("<td><strong><b>") + caption + "</b></strong></td>\n";
    out += "</tr>\n";
}

}  // namespace

std::string CollapseNumberedName(const std::string& name) {
    const std::size_t sign = name.find(kNumberSign);
    if (sign == std::string::npos) return name;
    std::string collapsed = name.substr(0, sign) + "№...";
    std::size_t rest = sign + kNumberSign.size();
    // Indexed copies are named "<name> <index>", so the number may stand apart from the sign.
    std::size_t digit = name.find_first_not_of(' ', rest);
    // Moves past the blanks before a detached number, so that the search below finds the blank
    // after it. In "Канал № 12 ввода" that leaves " ввода"; without this step the result would be
    // "Канал №... 12 ввода".
    if (digit != std::string::npos && std::isdigit(static_cast<unsigned char>(name[digit]))) rest = digit;
    const std::size_t blank = name.find(' ', rest);
    // When no blank follows, the number ends the name: "Канал №3" becomes "Канал №...".
    if (blank != std::string::npos) collapsed += name.substr(blank);
    return collapsed;
}

std::string IndexText(const DescBranch& root, const std::string& parameterName) {
    int highest = 0;
    int firstStep = 0;
    // Called only for the two numbers it fills in. A highest index still at 0 counts as not
    // indexed; a first step of 1 and a highest index of 7 give "0,1..7".
    root.FindParameterEx(parameterName, nullptr, &highest, &firstStep, 0);
    if (highest == 0) return "без индекса";
    return Text::Format("0,%i..%i", firstStep, highest);
}

void WriteHtmlBranch(std::string& out, const DescBranch& branch, const std::string& prefix, const DescBranch& root) {
    std::string lastName;
    for (const auto& child : branch.m_children) {
        const std::string name = CollapseNumberedName(child->m_name);
        // The copies of an indexed branch follow each other: only the first is listed.
        if (name == lastName) continue;
        // Only the directly preceding name is remembered, so equal names with another one between
        // them are both listed.
        lastName = name;
        if (!child->m_parameters.empty()) {
            // A single-parameter child gets its row without a heading of its own.
            if (!child->IsSingleParameter()) WriteSectionRows(out, prefix + name);
            int number = 0;
            for (const auto& parameter : child->m_parameters)
                parameter->WriteHtmlRow(out, number++, IndexText(root, parameter->m_name));
        }
        // Also runs for a child without parameters, whose name then shows only in the paths below
        // it: "A" with a child "B" gives the section "A\B".
        WriteHtmlBranch(out, *child, prefix + name + "\\", root);
    }
}

std::string BuildParameterList(const DescBranch* root, int deviceType) {
    std::string page =
        "<html>\n<head>\n<meta HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">\n"
        "\t<title>Список параметров прибора " +
        Text::EscapeHtml(DeviceTypeDisplayName(deviceType)) +
        "</title>\n</head>\n\n<body>\n<h4>Список конфигурационных параметров</h4>\n"
        "<table border=1 width=\"100%\" style=\"font-size=12px\">\n";
    if (root) WriteHtmlBranch(page, *root, "", *root);
    page += "</table>\n\n<br>\n";
    page += Resources::DataFormatNote();
    page += "</TABLE>\n</body>\n</html>";
    return page;
}

// The input must have bare "\n" line ends, since an existing "\r\n" would become "\r\r\n".
std::string EncodeForFile(std::string_view utf8Page) {
    return Text::Utf8ToCp1251Lossy(Text::ReplaceAll(utf8Page, "\n", "\r\n"));
}

}  // namespace HtmlExport
