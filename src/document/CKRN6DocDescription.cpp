// The document's description language and loader.
#include "CKRN6Doc.h"
#include "DeviceModelFactory.h"

#include "model/AppContext.h"
#include "model/CompressedStorage.h"
#include "model/DeviceModelHooks.h"
#include "model/Text.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kDescriptionCaption = "Ошибка в описателе";
constexpr int kStringTreeFileError = 186;
constexpr int kStringTreeNotBuilt = 174;
constexpr int kStringNoRootBranch = 175;

// A line that lacks a word it needs: refused without a message of its own.
struct MissingWord {};

std::vector<std::string> SplitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

const std::string& Word(const std::vector<std::string>& words, std::size_t index) {
    if (index >= words.size()) throw MissingWord{};
    return words[index];
}

bool IsNetworkBranchName(const std::string& name) {
    return Text::EqualsNoCase(name, "Сетевые_параметры") || Text::EqualsNoCase(name, "Network_parametres");
}

bool Contains(const DescBranch& tree, const DescBranch* branch) {
    if (&tree == branch) return true;
    return std::any_of(tree.m_children.begin(), tree.m_children.end(),
                       [branch](const auto& child) { return Contains(*child, branch); });
}

DescBranch* FindNetworkBranch(DescBranch& tree) {
    if (IsNetworkBranchName(tree.m_name)) return &tree;
    for (auto& child : tree.m_children)
        if (DescBranch* found = FindNetworkBranch(*child)) return found;
    return nullptr;
}

// What copying a declared branch adds: itself, its children and the parameters of them all.
struct Extent {
    std::size_t elements = 0;
    std::size_t parameters = 0;
    Extent& operator+=(const Extent& other) {
        elements += other.elements;
        parameters += other.parameters;
        return *this;
    }
};

Extent ExtentOf(const DescBranch& branch) {
    Extent extent{1 + branch.m_templates.size(), branch.m_templates.size()};
    for (const auto& child : branch.m_children) extent += ExtentOf(*child);
    return extent;
}

// The stream from the first container along `places` that holds it, so that a stray or older file beside
// the program does not hide the installed one. Only when no file of that name is anywhere is an empty
// container made, and only in the first place, the program's folder: the data folders are the system's
// and the desktop's, and nothing is made or changed there.
bool ExtractFromFirstContainer(const std::vector<std::string>& places, const char* streamName, std::string& bytes) {
    bool anyFile = false;
    for (const std::string& place : places) {
        std::error_code error;
        if (std::filesystem::status(place, error).type() == std::filesystem::file_type::not_found) continue;
        anyFile = true;
        CompressedStorage container(place, false);
        if (container.ExtractStream(streamName, bytes) != 0) return true;
    }
    if (!anyFile && !places.empty()) CompressedStorage created(places.front(), true);
    return false;
}

int ShowBox(const std::string& text, const std::string& caption, unsigned style) {
    return AppContext::Instance().Ui().MessageBox(text, caption, style);
}

}  // namespace

// ---- loading ----

bool CKRN6Doc::LoadDescription() {
    AppContext& app = AppContext::Instance();
    const char* streamName = CompressedStorage::StreamNameOf(app.m_deviceType);
    if (!streamName) return false;

    std::string bytes;
    const std::vector<std::string> places = ProgramFilePlaces(kContainerName);
    if (!ExtractFromFirstContainer(places, streamName, bytes)) {
        std::string text = Resources::String(kStringTreeFileError);
        for (const std::string& place : places) text += "\n" + place;
        ShowBox(text, "", Mb::IconStop);
        return false;
    }
    LoadDescriptionText(std::move(bytes));
    return true;
}

void CKRN6Doc::LoadDescriptionText(std::string bytes) {
    // The text ends at its first zero byte.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));

    IndexNames();
    m_declaredElements = 0;
    bool skip = false;
    bool refused = false;
    for (const std::string& line : SplitAt(Text::Cp1251ToUtf8(bytes), "\r\n")) {
        if (!ParseDescriptionLine(line, skip)) {
            refused = true;
            break;
        }
    }
    if (refused) ShowBox(Resources::String(kStringTreeNotBuilt), "", Mb::IconStop | Mb::NoOwner);

    SettleNetworkBranch();
    if (!m_root)
        ShowBox(Resources::String(kStringNoRootBranch), "", Mb::IconStop | Mb::NoOwner);
    else
        m_root->Instantiate(m_device.m_poutTable, false, 0);
    if (m_scanners) {
        m_scanners->Instantiate(m_device.m_poutTable, false, 0);
        m_scanners->InitScanTimers();
    }

    m_consts.clear();
    m_types.clear();
    KeepTrees();
    ClearNames();
    MakeDeviceModel();
}

// A load may begin with records left in the lists; the index must know them all.
void CKRN6Doc::IndexNames() {
    ClearNames();
    for (std::size_t i = 0; i < m_consts.size(); ++i) m_constNames.Add(m_consts[i].m_name, i);
    for (std::size_t i = 0; i < m_types.size(); ++i) m_typeNames.Add(m_types[i].m_name, i);
    for (std::size_t i = 0; i < m_parameters.size(); ++i) m_parameterNames.Add(m_parameters[i].m_name, i);
    for (std::size_t i = 0; i < m_declaredBranches.size(); ++i) m_branchNames.Add(m_declaredBranches[i]->m_name, i);
}

void CKRN6Doc::ClearNames() {
    m_constNames.Clear();
    m_typeNames.Clear();
    m_parameterNames.Clear();
    m_branchNames.Clear();
}

// The network branch is followed only as far as a line copies it directly; through an intermediate branch
// the pointer would stay on a copy that is deleted with the declared branches. It is settled on the branch
// of that name inside the main tree, or null.
void CKRN6Doc::SettleNetworkBranch() {
    DescBranch*& network = m_device.m_networkBranch;
    if (!m_root)
        network = nullptr;
    else if (!network || !Contains(*m_root, network))
        network = FindNetworkBranch(*m_root);
}

// The two trees leave the declared branches, which are deleted.
void CKRN6Doc::KeepTrees() {
    for (auto& branch : m_declaredBranches) {
        if (branch.get() == m_root) m_rootTree = std::move(branch);
        else if (branch.get() == m_scanners) m_scannersTree = std::move(branch);
    }
    m_declaredBranches.clear();
}

void CKRN6Doc::MakeDeviceModel() {
    AppContext& app = AppContext::Instance();
    app.m_currentDevice = nullptr;
    m_deviceModel.reset();
    if (m_deviceModelFactory) m_deviceModel = m_deviceModelFactory->CreateDeviceModel(app.m_deviceType, *this);
    app.m_currentDevice = m_deviceModel.get();
}

void CKRN6Doc::ClearDescription() {
    // The polling thread holds pointers into the polled-values tree.
    m_device.StopThreads();
    // The rows go first: they refer to the branches and parameters. So do polled results still queued for
    // the view: each names its parameter.
    AppContext& app = AppContext::Instance();
    app.Ui().ClearParameterView();
    app.m_scanResultQueue.DeleteAll();
    // The device model caches pointers into the trees: it goes with them, whether or not a load follows.
    app.m_currentDevice = nullptr;
    m_deviceModel.reset();
    m_branches.clear();
    m_consts.clear();
    m_types.clear();
    m_parameters.clear();
    m_declaredBranches.clear();
    ClearNames();
    m_rootTree.reset();
    m_scannersTree.reset();
    m_root = nullptr;
    m_scanners = nullptr;
    m_selectedBranch = nullptr;
    m_device.m_networkBranch = nullptr;
}

// ---- lines ----

int CKRN6Doc::ParseDescriptionLine(const std::string& line, bool& skip) {
    const std::vector<std::string> words = SplitAt(line, " \t");
    if (words.empty()) return 1;
    const std::string& keyword = words[0];
    if (keyword == ";" || keyword == "'") return 1;
    if (Text::EqualsNoCase(keyword, "#endif")) {
        skip = false;
        return 1;
    }
    if (Text::EqualsNoCase(keyword, "#else")) {
        skip = !skip;
        return 1;
    }
    if (skip || words.size() < 2) return 1;

    try {
        if (Text::EqualsNoCase(keyword, "#if")) return ParseConditionLine(words, skip);
        if (Text::EqualsNoCase(keyword, "const")) return DefineConst(words[1], Word(words, 2));
        if (Text::EqualsNoCase(keyword, "type")) return ParseTypeLine(words);
        if (Text::EqualsNoCase(keyword, "parameter")) return ParseParameterLine(words);
        if (Text::EqualsNoCase(keyword, "rule")) return ParseRuleOrInitLine(words, true);
        if (Text::EqualsNoCase(keyword, "init")) return ParseRuleOrInitLine(words, false);
        if (Text::EqualsNoCase(keyword, "branch")) return ParseBranchLine(words, BranchKind::Branch);
        if (Text::EqualsNoCase(keyword, "scanners")) return ParseBranchLine(words, BranchKind::Scanners);
        if (Text::EqualsNoCase(keyword, "root")) return ParseBranchLine(words, BranchKind::Root);
    } catch (const MissingWord&) {
        return 0;
    }
    ShowBox("Непонятная команда в описателе '" + line + "'", kDescriptionCaption, Mb::IconStop | Mb::NoOwner);
    return 0;
}

// "#if ver <comparison> <major>.<minor>": the section up to "#else" or "#endif" is read only when the
// device's version compares so. With no version known every such section is skipped.
int CKRN6Doc::ParseConditionLine(const std::vector<std::string>& words, bool& skip) const {
    if (words[1] != "ver") return 1;
    const int major = m_device.m_versionMajor, minor = m_device.m_versionMinor;
    if (major < 0 && minor < 0) {
        skip = true;
        return 1;
    }
    const std::string& comparison = Word(words, 2);
    const std::string& version = Word(words, 3);
    auto pieces = std::vector<std::string>{};
    for (std::size_t start = 0, n = 0; n < 2 && start <= version.size(); ++n) {
        std::size_t end = std::min(version.find('.', start), version.size());
        pieces.push_back(version.substr(start, end - start));
        start = end + 1;
    }
    auto number = [&pieces](std::size_t i) {
        auto v = i < pieces.size() ? Text::ParseLeadingIntAuto(pieces[i]) : std::nullopt;
        return v ? static_cast<int>(*v) : -1;
    };
    const std::pair<int, int> device{major, minor}, wanted{number(0), number(1)};
    skip = false;
    if (comparison == "<") skip = !(device < wanted);
    else if (comparison == ">") skip = !(device > wanted);
    else if (comparison == "<=") skip = !(device <= wanted);
    else if (comparison == ">=") skip = !(device >= wanted);
    return 1;
}

int CKRN6Doc::DefineConst(const std::string& name, const std::string& valueText) {
    double existing;
    if (FindConst(name, existing)) {
        ShowBox("Константа '" + name + "' уже определена!", kDescriptionCaption, Mb::IconStop);
        return 0;
    }
    m_constNames.Add(name, m_consts.size());
    m_consts.push_back({name, Text::LeadingDouble(valueText)});
    return 1;
}

bool CKRN6Doc::FindConst(const std::string& name, double& value) const {
    const std::vector<std::size_t>& found = m_constNames.Find(name);
    if (found.empty()) return false;
    value = m_consts[found.front()].m_value;
    return true;
}

int CKRN6Doc::ParseTypeLine(const std::vector<std::string>& words) {
    DescType type{words[1], {}};
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (i > 2) type.m_value += ':';
        type.m_value += Text::UnderscoreToBlank(words[i]);
    }
    m_typeNames.Add(type.m_name, m_types.size());
    m_types.push_back(std::move(type));
    return 1;
}

int CKRN6Doc::ParseParameterLine(const std::vector<std::string>& words) {
    DescParameter p;
    p.m_name = words[1];
    std::string_view count = Word(words, 2);
    if (count.starts_with('@')) count.remove_prefix(1);
    p.m_registerCount = static_cast<std::uint8_t>(Text::LeadingInt(count));
    const std::string& typeWord = Word(words, 3);
    // The last type of that name wins.
    const std::vector<std::size_t>& types = m_typeNames.Find(typeWord);
    p.m_type = types.empty() ? typeWord : m_types[types.back()].m_value;
    p.m_comment = Word(words, 4);
    p.m_register = static_cast<std::uint16_t>(Text::LeadingInt(p.m_name));

    const bool noAttributes = words.size() >= 6 && Text::EqualsNoCase(words[5], "noattr");
    p.m_attributes = noAttributes ? 0 : 1;
    if (words.size() >= 7 && !noAttributes) {
        p.m_tableArgument = static_cast<std::int32_t>(Text::LeadingInt(words[6]));
        std::string option = words[5];
        if (option.ends_with('+')) {
            p.m_indexMode = 1;
            option.pop_back();
        } else if (option.ends_with('*')) {
            p.m_indexMode = 2;
            option.pop_back();
        }
        for (int table = 1; table <= 5; ++table)
            if (Text::EqualsNoCase(option, Text::Format("table%d", table))) p.m_table = table;
    }
    m_parameterNames.Add(p.m_name, m_parameters.size());
    m_parameters.push_back(std::move(p));
    return 1;
}

DescParameter* CKRN6Doc::FindDeclaredParameter(const std::string& name) {
    const std::vector<std::size_t>& found = m_parameterNames.Find(name);
    return found.empty() ? nullptr : &m_parameters[found.front()];
}

int CKRN6Doc::ParseRuleOrInitLine(const std::vector<std::string>& words, bool rule) {
    const std::string& name = words[1];
    const std::string& first = Word(words, 2);
    const std::string* second = rule ? &Word(words, 3) : nullptr;
    DescParameter* p = FindDeclaredParameter(name);
    if (!p) {
        ShowBox("Параметр '" + name + "' не определен.", "Ошибка описателя", Mb::IconWarning);
        return 0;
    }
    if (rule) {
        p->m_min = Text::LeadingDouble(first);
        p->m_max = Text::LeadingDouble(*second);
    } else {
        p->m_initialValue = Text::UnderscoreToBlank(first);
    }
    return 1;
}

// A branch line of count N declares N instances with index bases 1 to N, each holding copies of the
// declared parameters and branches its items name. A refused line leaves no instance and no pointer to one.
// Each instance is measured before it is built, so a line beyond the limits is refused before it takes
// the time and the memory.
int CKRN6Doc::ParseBranchLine(const std::vector<std::string>& words, BranchKind kind) {
    const std::string& name = words[1];
    const std::string countWord = words.size() > 2 ? words[2] : std::string();
    long long count = Text::LeadingInt(countWord);
    double constant;
    if (count == 0 && FindConst(countWord, constant))
        count = std::isnan(constant) ? 0 : static_cast<long long>(std::clamp(constant, -1.0, double(INT_MAX)));
    if (count < 1) return 1;
    if (count > kMaxBranchCount) return 0;
    const int image = static_cast<int>(Text::LeadingInt(Word(words, 3)));
    const int selectedImage = static_cast<int>(Text::LeadingInt(Word(words, 4)));
    const int multiplicity = static_cast<int>(count);

    DescBranch* const networkBefore = m_device.m_networkBranch;
    auto refuse = [&] {
        m_device.m_networkBranch = networkBefore;
        return 0;
    };
    for (int i = 1; i <= multiplicity; ++i) {
        Extent extent{1, 0};
        for (std::size_t w = 5; w < words.size(); ++w) {
            const std::string& item = words[w];
            const std::vector<std::size_t>& parameters = m_parameterNames.Find(item);
            const std::vector<std::size_t>& branches = m_branchNames.Find(item);
            if (parameters.empty() && branches.empty()) {
                refuse();
                ShowBox("Что такое '" + item + "', не ясно!", kDescriptionCaption, Mb::IconStop);
                return 0;
            }
            extent += Extent{parameters.size(), parameters.size()};
            for (std::size_t b : branches) {
                if (extent.elements > kMaxDescriptionElements - m_declaredElements) break;
                extent += ExtentOf(*m_declaredBranches[b]);
            }
            if (extent.elements > kMaxDescriptionElements - m_declaredElements) return refuse();
        }
        if (kind == BranchKind::Scanners && extent.parameters > kMaxPolledParameters) return refuse();
        m_declaredElements += extent.elements;

        auto instance = std::make_unique<DescBranch>(name, multiplicity, i, image, selectedImage);
        if (kind == BranchKind::Branch && IsNetworkBranchName(name)) m_device.m_networkBranch = instance.get();
        for (std::size_t w = 5; w < words.size(); ++w) {
            for (std::size_t p : m_parameterNames.Find(words[w])) {
                instance->m_templates.push_back(m_parameters[p]);
                instance->m_order.push_back(false);
            }
            for (std::size_t b : m_branchNames.Find(words[w])) {
                const DescBranch& declared = *m_declaredBranches[b];
                auto copy = std::make_unique<DescBranch>(declared);
                if (&declared == m_device.m_networkBranch) m_device.m_networkBranch = copy.get();
                instance->m_children.push_back(std::move(copy));
                instance->m_order.push_back(true);
            }
        }
        if (kind == BranchKind::Scanners) m_scanners = instance.get();
        if (kind == BranchKind::Root) m_root = instance.get();
        m_branchNames.Add(name, m_declaredBranches.size());
        m_declaredBranches.push_back(std::move(instance));
    }
    return 1;
}
