// The reference list of the device's parameters as an HTML page: branch by branch, every parameter's
// register, register count, description, type, indexing, range and attribute level, as the description
// defines them (no values). Indexed copies of a branch appear once.
//
// Plain C++: the page is built as UTF-8 text with "\n" line ends, and EncodeForFile turns it into the
// bytes of the file (code page 1251, CR LF), which is what the page declares.
#pragma once

#include <string>
#include <string_view>

class DescBranch;

namespace HtmlExport {

// The file the export writes in the user's documents folder.
inline constexpr const char* kFileName = "parlist.html";

// The whole page: header, the sections of the branches below `root` (null: none), the data-format note and
// the end tags. `deviceType` names the device in the title (-1 or an unknown type: "<неизвестен>").
std::string BuildParameterList(const DescBranch* root, int deviceType);

// The sections of the child branches of `branch`, recursively; `prefix` goes before each section's name.
// Section names are collapsed at "№", and a child whose collapsed name repeats the one written before it is
// left out with its whole subtree. `root` is where index texts are searched.
void WriteHtmlBranch(std::string& out, const DescBranch& branch, const std::string& prefix, const DescBranch& root);

// "Канал №3 ввода" and "Канал № 12 ввода" become "Канал №... ввода"; names without "№" stay.
std::string CollapseNumberedName(const std::string& name);

// The indexing of a parameter over the whole tree: "без индекса", or "0,F..M" with the first index step F
// and the highest linear index M of the parameters of that name.
std::string IndexText(const DescBranch& root, const std::string& parameterName);

// The file's bytes: every "\n" as CR LF, code page 1251 (a character the code page lacks becomes "?").
std::string EncodeForFile(std::string_view utf8Page);

}  // namespace HtmlExport
