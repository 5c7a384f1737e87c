/*
 * Turns the branches of a device description into a tree of parameters and then shows, transfers,
 * polls, searches and archives that tree. A branch starts with templates and child branches, and
 * Instantiate makes the parameters from them, working out names and linear indexes on the way. The
 * rows, device walks and look-ups use those parameters, so they find nothing before it has run. It
 * must run once per branch, because it changes the name and index base in place and appends to the
 * parameter list. The walks handle a branch's own parameters first and then recurse into its
 * children, adding up their results.
 */
#include "DescBranch.h"

#include "AppContext.h"
#include "Archive.h"
#include "DeviceLink.h"
#include "DeviceModelHooks.h"
#include "Text.h"

#include <algorithm>
#include <new>
#include <optional>

namespace {

// A stored branch must carry this schema number in its class tag, or its own fields are not read.
constexpr std::uint16_t kRecordSchema = 3;

// Finds the start of the UTF-8 character that ends just before `end`, stepping back over
// continuation bytes (binary 10xxxxxx). `end` must be at least 1, since the search starts at `end
// - 1`.
std::size_t CharStartBefore(const std::string& s, std::size_t end) {
    std::size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// A name ending in the marker and one more character ("Вход+2", "Канал*3"): the name loses both and
// `value` is that character read as a number.
bool TakeIndexSuffix(std::string& name, char marker, int& value) {
    if (name.empty()) return false;
    std::size_t last = CharStartBefore(name, name.size());
    // A name of one character has no room for a marker, and the next search needs an end above 0.
    if (last == 0) return false;
    std::size_t marked = CharStartBefore(name, last);
    if (name[marked] != marker) return false;
    value = static_cast<int>(Text::LeadingInt(std::string_view(name).substr(last)));
    // Cuts from the marker to the end: in "Вход+2" the marker is at byte 8 and the digit at byte
    // 9, so the 8 bytes of "Вход" remain.
    name.erase(marked);
    return true;
}

// A type text such as "int:2" names a numeric type with a fixed number of decimals.
void ApplyTypeText(MyConverter& converter, const std::string& type) {
    // The whole text is the type unless the checks below split it: "int:2" becomes type "int" with
    // 2 decimals, while "int:4" stays as it is and leaves the decimals untouched.
    converter.m_type = type;
    if (type.find(':') == std::string::npos) return;
    auto pieces = Text::SplitNonEmpty(type, ':');
    static const char* const kNumeric[] = {"int", "CLK_frm", "stored_dot", "int16", "float"};
    bool numeric = !pieces.empty() && std::any_of(std::begin(kNumeric), std::end(kNumeric), [&](const char* word) {
        return Text::EqualsNoCase(pieces[0], word);
    });
    if (numeric && pieces.size() > 1 && (pieces[1] == "1" || pieces[1] == "2" || pieces[1] == "3")) {
        converter.m_type = pieces[0];
        converter.m_decimals = pieces[1][0] - '0';
    }
}

}  // namespace

DescBranch::DescBranch() { m_name.clear(); }

DescBranch::DescBranch(std::string name, int multiplicity, int indexBase, int imageIndex, int selectedImageIndex)
    : m_multiplicity(multiplicity),
      m_indexBase(indexBase),
      m_imageIndex(imageIndex),
      m_selectedImageIndex(selectedImageIndex) {
    m_name = std::move(name);
}

// Copies the description but not the parameters, so the copy has none until Instantiate runs on
// it. Children are cloned recursively because each branch owns its own.
DescBranch::DescBranch(const DescBranch& other)
    : Elements::InvisibleElement(),
      m_multiplicity(other.m_multiplicity),
      m_indexBase(other.m_indexBase),
      m_imageIndex(other.m_imageIndex),
      m_selectedImageIndex(other.m_selectedImageIndex),
      m_templates(other.m_templates),
      m_order(other.m_order) {
    m_name = other.m_name;
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children) m_children.push_back(std::make_unique<DescBranch>(*child));
}

DescBranch::~DescBranch() = default;

// ---- building ----

int DescBranch::Instantiate(PoutTable& pout, bool forceIndex, int parentIndex) {
    std::string name = m_name;
    // m_indexBase counts from 1 and the linear index from 0: with multiplicity 4, parent index 1
    // and base 3 the result is 4 * 1 + 3 - 1 = 6.
    int ownIndex = m_multiplicity * parentIndex + m_indexBase - 1;
    int value = 0;
    // The '*' suffix is looked for first, so with both present it must stand last: "X+2*3" at
    // index 1 gives 1 * 3 + 2 = 5.
    if (TakeIndexSuffix(name, '*', value)) ownIndex *= value;
    if (TakeIndexSuffix(name, '+', value)) {
        ownIndex += value;
        // The shift also moves the number shown in the name, except for this one branch, where
        // only the linear index moves.
        if (name != "K20") m_indexBase += value;
    }
    // Only a repeated branch shows its number: with base 2, "Вход#" becomes "Вход 2". A name
    // without '#' gets the number at its end.
    if (m_multiplicity > 1) {
        if (name.find('#') == std::string::npos) {
            // Changes the displayed number only, as ownIndex has already been computed. The name
            // is compared while it still has its underscores.
            if (name == "Состояние_дополнительного_ВЭ") m_indexBase += 8;
            name += '#';
        }
        name = Text::ReplaceAll(name, "#", Text::Format(" %i", m_indexBase));
    }

    // Passed down to the children, so everything below a repeated branch is indexed too.
    const bool indexed = forceIndex || m_multiplicity > 1;
    int extent = 1;
    // Children go first because the parameters below need the widest child's extent. With a child
    // of multiplicity 4, a parent of multiplicity 2 has extent 4: its second copy (ownIndex 1)
    // puts its own parameters at 4, where that copy's children begin, and returns 4 * 2 = 8.
    for (auto& child : m_children) extent = std::max(extent, child->Instantiate(pout, indexed, ownIndex));

    m_name = Text::UnderscoreToBlank(name);

    for (const DescParameter& t : m_templates) {
        std::unique_ptr<Parameter> parameter;
        try {
            parameter = std::make_unique<Parameter>(t.m_name);
        } catch (const std::bad_alloc&) {
            AppContext::Instance().Ui().MessageBox("Серьезная нехватка памяти", "", Mb::IconStop);
            continue;
        }
        Parameter& p = *parameter;
        p.m_comment = Text::UnderscoreToBlank(t.m_comment);
        ApplyTypeText(p, t.m_type);
        p.m_min = t.m_min;
        p.m_max = t.m_max;
        p.m_attributes = t.m_attributes;
        p.m_initialValue = t.m_initialValue;
        // A leading '!' in the template name marks a read-only parameter and is removed from the
        // parameter's own name.
        const bool readOnly = t.m_name.starts_with('!');
        if (readOnly) p.m_name.erase(0, 1);
        p.m_editable = readOnly ? 0 : 1;
        p.m_register = t.m_register;
        p.m_registerCount = t.m_registerCount;
        p.m_indexed = indexed ? 1 : 0;
        // Without indexing the linear index keeps the value the constructor gave it. This must
        // come before the slot is chosen below.
        if (indexed) p.m_linearIndex = extent * ownIndex;
        p.m_indexMode = t.m_indexMode;
        // Slots exist for linear indexes 0 to 7 only; a parameter taking a slot frees it from its holder.
        if (Text::EqualsNoCase(t.m_name, "POUt") && p.m_linearIndex >= 0 &&
            p.m_linearIndex < static_cast<int>(pout.size())) {
            // Table entry and parameter point at each other, so the former holder's link is
            // cleared before the entry is overwritten. The parameter keeps the address of the
            // entry, so the table must not move while that link is in use.
            Parameter*& slot = pout[static_cast<std::size_t>(p.m_linearIndex)];
            if (slot) slot->m_poutSlot = nullptr;
            slot = &p;
            p.m_poutSlot = &slot;
        }
        m_parameters.push_back(std::move(parameter));
    }

    // InsertIntoView shows such a parameter in place of its branch, so the branch name is kept as
    // its comment.
    if (IsSingleParameter()) m_parameters.front()->m_comment = m_name;
    return extent * m_multiplicity;
}

// ---- rows ----

TreeList::Item DescBranch::InsertIntoView(TreeList::TreeRows& rows, TreeList::Item parent, bool showIndex) {
    TreeList::Item row =
        rows.InsertItemFast(this, m_name, GetImageIndex(), GetSelectedImageIndex(), false, false, parent);
    if (row) {
        UpdateBranchRow(rows, row, showIndex);
        if (m_name.starts_with("ТОРК") && m_indexBase >= 9) {
            TreeList::Item kind =
                rows.InsertItemFast(nullptr, "Тип исполнительного механизма", 30, 30, false, false, row);
            if (kind) rows.SetItemText(kind, 2, "2 позиционный ИМ");
        }
    }

    // m_order replays the order of the description, false for an own parameter and true for a
    // child, with a separate cursor for each: false, true, false gives parameter 0, child 0,
    // parameter 1.
    std::size_t own = 0, child = 0;
    for (bool isChild : m_order) {
        if (!isChild) {
            // A template whose parameter could not be made has no row.
            if (own < m_parameters.size()) {
                Parameter& p = *m_parameters[own];
                p.InsertIntoView(rows, row, p.GetImageIndex(), p.GetImageIndex(), showIndex);
            }
            ++own;
        } else if (child < m_children.size()) {
            DescBranch& c = *m_children[child++];
            // The lone parameter hangs directly under this row; the child branch gets no row of
            // its own.
            if (c.IsSingleParameter()) {
                Parameter& p = *c.m_parameters.front();
                TreeList::Item parameterRow =
                    p.InsertIntoView(rows, row, p.GetImageIndex(), p.GetImageIndex(), showIndex);
                if (parameterRow) InsertSubRows(rows, p, parameterRow);
            } else {
                c.InsertIntoView(rows, row, showIndex);
            }
        }
    }
    // `own` counts the templates passed, which may be more than the parameters made.
    m_rowsShown = static_cast<int>(std::min(own, m_parameters.size()));
    return row;
}

// Adds explanatory rows under a parameter chosen by name, ignoring case. They carry a null object,
// so they stand for no parameter.
void DescBranch::InsertSubRows(TreeList::TreeRows& rows, const Parameter& parameter, TreeList::Item row) const {
    auto add = [&](const std::string& text) { rows.InsertItemFast(nullptr, text, 38, 38, false, false, row); };
    const std::string& name = parameter.m_name;
    if (Text::EqualsNoCase(name, "CodP")) {
        for (const char* text : {"порог срабатывания", "вход «Заводские настройки»", "вход «Управление по сети»",
                                 "вход «Режим работы по тайм-ауту»", "вход «Режим функционирования»"})
            add(text);
    } else if (Text::EqualsNoCase(name, "r.cn")) {
        for (const char* text : {"вход 1", "вход 2", "вход 3", "вход 4"}) add(text);
    } else if (Text::EqualsNoCase(name, "s.do")) {
        for (const char* text : {"выход 1", "выход 2", "выход 3", "выход 4"}) add(text);
    } else if (Text::EqualsNoCase(name, "Rd.St") || Text::EqualsNoCase(name, "Stat")) {
        if (const DeviceModelHooks* model = AppContext::Instance().m_currentDevice.load())
            for (int bit = 0;; ++bit) {
                // The first bit without a name ends the list, so names after a gap are not shown.
                // Without a current device model no rows are added.
                auto text = model->GetStatusBitName(bit);
                if (!text) break;
                add(*text);
            }
    }
}

bool DescBranch::IsSingleParameter() const { return m_children.empty() && m_parameters.size() == 1; }

// The parameter returned still belongs to this branch and must not be used after the branch is
// gone.
ModelObject* DescBranch::GetSingleParameterOrSelf() {
    return IsSingleParameter() ? static_cast<ModelObject*>(m_parameters.front().get()) : this;
}

// ---- device walks ----

ObjectWithParameters::Counts DescBranch::ReadFromDevice(DeviceLink& device) {
    // Checked again at every branch: after a stop request the branches not yet reached add zero
    // counts, while what was already counted is kept.
    if (device.IsStopRequested()) return {};
    return WithChildren(Elements::InvisibleElement::ReadFromDevice(device),
                        [&device](DescBranch& child) { return child.ReadFromDevice(device); });
}

ObjectWithParameters::Counts DescBranch::CompareWithDevice(DeviceLink& device) {
    if (device.IsStopRequested()) return {};
    return WithChildren(Elements::InvisibleElement::CompareWithDevice(device),
                        [&device](DescBranch& child) { return child.CompareWithDevice(device); });
}

ObjectWithParameters::Counts DescBranch::WriteToDevice(DeviceLink& device, int mode) {
    if (device.IsStopRequested()) return {};
    return WithChildren(Elements::InvisibleElement::WriteToDevice(device, mode),
                        [&device, mode](DescBranch& child) { return child.WriteToDevice(device, mode); });
}

// `counts` arrives holding the branch's own result, so own parameters are handled before any
// child.
ObjectWithParameters::Counts DescBranch::WithChildren(Counts counts, const std::function<Counts(DescBranch&)>& walk) {
    for (auto& child : m_children) {
        Counts c = walk(*child);
        counts.processed += c.processed;
        counts.failed += c.failed;
    }
    return counts;
}

// A positive mode counts every parameter, 0 only the changed ones, and a negative mode those with
// an initial value.
int DescBranch::CountForProgress(int mode) const {
    int count = 0;
    for (const auto& p : m_parameters) {
        if (mode > 0 || (mode == 0 && p->IsChanged()) || (mode < 0 && !p->m_initialValue.empty())) ++count;
    }
    for (const auto& child : m_children) count += child->CountForProgress(mode);
    return count;
}

void DescBranch::ResetValues() {
    ObjectWithParameters::ResetValues();
    for (auto& child : m_children) child->ResetValues();
}

// ---- polled-values tree ----

void DescBranch::InitScanTimers() {
    for (auto& p : m_parameters) p->InitScanTimer();
    for (auto& child : m_children) child->InitScanTimers();
}

// Appends to `list` without clearing it and returns only the number added from this subtree. The
// pointers are borrowed from the branches.
int DescBranch::CollectScanners(std::vector<Parameter*>& list) const {
    int count = 0;
    for (const auto& p : m_parameters) {
        if (p->HasScanTimer()) {
            list.push_back(p.get());
            ++count;
        }
    }
    for (const auto& child : m_children) count += child->CollectScanners(list);
    return count;
}

// Returns 1 when some parameter is scanning, 0 when there are timers but none is scanning, and -1
// when there are no timers.
int DescBranch::GetScanState() const {
    int state = -1;
    for (const auto& p : m_parameters) {
        if (p->IsScanning()) return 1;
        if (p->HasScanTimer()) state = 0;
    }
    for (const auto& child : m_children) {
        int c = child->GetScanState();
        if (c == 1) return 1;
        // Taking the larger value lets one idle timer (0) outweigh branches without timers (-1).
        state = std::max(state, c);
    }
    return state;
}

// ---- look-up ----

Parameter* DescBranch::FindParameter(const std::string& name, int linearIndex) const {
    return FindParameterEx(name, nullptr, nullptr, nullptr, linearIndex);
}

Parameter* DescBranch::FindParameterEx(const std::string& name, std::map<std::uint16_t, Parameter*>* map,
                                       int* highest, int* firstStep, int linearIndex) const {
    // With a map or `highest` the whole tree is walked, the results go to the out arguments and
    // null is returned; `linearIndex` is then ignored. Otherwise the first match ends the search.
    const bool collecting = map || highest;
    // The parameters of one branch share one linear index: only the first of the name counts.
    if (Parameter* p = ObjectWithParameters::FindParameter(name)) {
        if (map) (*map)[static_cast<std::uint16_t>(p->m_linearIndex)] = p;
        // Must run before `highest` is raised. Starting from zeros, indexes 0, 4, 8 leave the step
        // at 0, then set it to 4 - 0 = 4, and the third changes only `highest`.
        if (firstStep && highest && *firstStep == 0) *firstStep = p->m_linearIndex - *highest;
        if (highest && p->m_linearIndex > *highest) *highest = p->m_linearIndex;
        if (!collecting && p->m_linearIndex == linearIndex) return p;
    }
    for (const auto& child : m_children) {
        Parameter* found = child->FindParameterEx(name, map, highest, firstStep, linearIndex);
        if (!collecting && found) return found;
    }
    return nullptr;
}

// ---- archive ----

std::uint32_t DescBranch::RecordKey(const Parameter& parameter) {
    // The upper half is the linear index, or 0xFFFF when not indexed, and the lower half the
    // register key: index 2 with register 0x1234 gives 0x00021234.
    std::uint32_t index = parameter.m_indexed ? static_cast<std::uint32_t>(parameter.m_linearIndex) & 0xFFFF : 0xFFFF;
    return (index << 16) + (parameter.GetRegisterKey() & 0xFFFF);
}

// The field order must match the reading Serialize. The number of children is not stored, so
// reading needs a tree of the same shape.
void DescBranch::Serialize(ArchiveWriter& archive) const {
    archive.WriteClassTag(classDescBranch);
    archive.WriteText(m_name);
    archive.WriteInt32(static_cast<std::int32_t>(m_parameters.size()));
    for (const auto& p : m_parameters) {
        archive.WriteUInt32(RecordKey(*p));
        p->SerializeRecord(archive);
    }
    archive.WriteInt32(m_multiplicity);
    archive.WriteInt32(m_indexBase);
    for (const auto& child : m_children) child->Serialize(archive);
}

// Names that do not begin with a hexadecimal number all give register 0, so a key alone may fit several
// parameters: the stored name decides among them, and each takes one record before a repeated one does.
Parameter* DescBranch::MatchStoredParameter(std::uint32_t key, const ArchiveReader& archive,
                                            const std::vector<bool>& loaded) const {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (RecordKey(*m_parameters[i]) == key) candidates.push_back(i);
    if (candidates.empty()) return nullptr;

    std::optional<std::string> storedName;
    try {
        // Looks ahead on a copy, so the caller's reader still stands at the start of the record.
        ArchiveReader ahead = archive;
        if (ahead.ReadClassTag(MyConverter::classMyConverter) == 3) storedName = ahead.ReadText();
    } catch (const ArchiveError&) {
        // The record itself raises the error when it is read.
    }
    // Without a readable name the last parameter with this key is taken.
    if (!storedName) return m_parameters[candidates.back()].get();

    // With two parameters of the same key and name, the first record goes to the first, the second
    // to the second, and a third to the second again. A name that fits no candidate gives null.
    Parameter* repeated = nullptr;
    for (std::size_t i : candidates) {
        Parameter* p = m_parameters[i].get();
        if (!Text::EqualsNoCase(p->m_name, *storedName)) continue;
        if (!loaded[i]) return p;
        repeated = p;
    }
    return repeated;
}

// Loads values into a tree that is already built, without creating parameters or branches. When
// the schema differs, this branch's fields are skipped and reading goes on with the children.
void DescBranch::Serialize(ArchiveReader& archive) {
    if (archive.ReadClassTag(classDescBranch) == kRecordSchema) {
        m_name = archive.ReadText();
        std::int32_t count = archive.ReadInt32();
        std::vector<bool> loaded(m_parameters.size());
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t key;
            try {
                key = archive.ReadUInt32();
            } catch (const ArchiveError& error) {
                if (error.kind() != ArchiveError::Kind::EndOfInput) throw;
                break;
            }
            if (Parameter* target = MatchStoredParameter(key, archive, loaded)) {
                target->SerializeRecord(archive, false);
                // Marked so that the next record with the same key and name goes to another
                // parameter.
                for (std::size_t k = 0; k < m_parameters.size(); ++k)
                    if (m_parameters[k].get() == target) loaded[k] = true;
            } else {
                // Named, so the record's name is not taken: a dropped "Log" record must not reach the
                // device model's pairing.
                Parameter dropped("-");
                // The record is read even though it is dropped, so that the reader moves on to the
                // next key.
                dropped.SerializeRecord(archive, false);
            }
        }
        m_multiplicity = archive.ReadInt32();
        m_indexBase = archive.ReadInt32();
    }
    for (auto& child : m_children) child->Serialize(archive);
}
