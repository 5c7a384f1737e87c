/*
 * Implements one device parameter: checking typed text, periodic polling, tree and HTML rows, and
 * its record in the configuration file. Polling goes from OnScanTimer, which reads a copy of the
 * parameter and queues a ScanRecord, to the view, which is notified once the record is queued;
 * ApplyScanRecord puts such a result into the parameter. The row methods derive text and colour
 * from the value, the error text and the change flags, so a row has to be refreshed after these
 * change. InitScanTimer must come before polling, because OnScanTimer does nothing without the
 * request it prepares.
 */
#include "Parameter.h"

#include "AppContext.h"
#include "Archive.h"
#include "DeviceLink.h"
#include "DeviceModelHooks.h"
#include "Text.h"
#include "platform/WaitableTimer.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <cmath>
#include <new>

namespace {


constexpr const char* kUnknownComment = "<неизвестный параметр>";

constexpr int kImageReadOnly = 30;
constexpr int kImageTyped = 28;
constexpr int kImageEnumeration = 27;
constexpr int kImagePolled = 26;
constexpr int kStatePolling = 3;
constexpr int kStateStopped = 1;

// A typed value is edited in a box; an enumeration picks an item from a drop-down.
bool IsTypedForEditing(const std::string& type) {
    for (std::string_view t : {"string", "ASCI", "int", "int16", "CLK_frm", "float", "stored_dot", "name"})
        if (Text::EqualsNoCase(type, t)) return true;
    // The wording for an unknown type counts as typed too, so such a value gets an edit box and
    // not a drop-down without items.
    return Text::EqualsNoCase(type, Resources::String(kStringUnknownType));
}

bool IsNetworkNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '/' || c == ' ';
}

// Up to four name characters, each optionally followed by one dot ("AB.C").
bool IsShortNetworkName(const std::string& text) {
    if (text.empty()) return false;
    std::size_t i = 0;
    for (int count = 0; i < text.size(); ++count) {
        if (count == 4 || !IsNetworkNameCharacter(text[i])) return false;
        ++i;
        if (i < text.size() && text[i] == '.') ++i;
    }
    return true;
}

// "int" texts: one decimal number, optionally with a fraction, nothing else (no exponent: the encoder
// reads the leading integer, so what is accepted here must read the same there).
std::optional<double> WholeDecimalNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Text that is empty or holds nothing but blanks and tabs counts as 0.
    if (i == text.size()) return 0.0;
    std::size_t start = i;
    if (text[i] == '+' || text[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // At least one digit is required and nothing may follow the number: "12." gives 12, while ".",
    // "1e3" and "12 " are refused. "12.5" is returned as it is, and the caller rejects the
    // fraction.
    if (digits == 0 || i != text.size()) return std::nullopt;
    return Text::LeadingDouble(std::string_view(text).substr(start));
}

// Two zero bounds mean that no range is set, so -5 passes with 0 and 0 but fails with 0 and 100.
// Both ends belong to the range.
bool InRange(double v, double min, double max) {
    return (min == 0.0 && max == 0.0) || (v >= min && v <= max);
}

}  // namespace

// ---- construction ----

Parameter::Parameter() {
    Reset();
    m_comment = kUnknownComment;
}

Parameter::Parameter(const std::string& name) : MyConverter(name) {
    Reset();
    m_comment = kUnknownComment;
}

Parameter::Parameter(std::uint16_t registerNumber, std::uint8_t registerCount, std::uint8_t functionCode)
    : MyConverter(registerNumber, registerCount, functionCode) {
    Reset();
    m_comment = kUnknownComment;
}

// Takes over the description of the parameter, not its state: the value starts as "no data", and
// error text, change flags, row and timer are not copied. Register settings, decimals and bounds
// are not copied here either; PollCopy adds them through TakeExchangeSettings.
Parameter::Parameter(const Parameter& other) : Parameter(other.m_name) {
    m_type = other.m_type;
    m_indexed = other.m_indexed;
    m_linearIndex = other.m_linearIndex;
    m_editable = other.m_editable;
    m_tag = other.m_tag;
}

Parameter::~Parameter() {
    // The slot is cleared only while it still points to this object, so an entry that another
    // parameter has since taken over survives.
    if (m_poutSlot && *m_poutSlot == this) *m_poutSlot = nullptr;
}

void Parameter::Reset() {
    m_editable = 1;
    m_indexed = 0;
    m_linearIndex = 0;
    m_tag = 0;
    ClearChangeFlags();
    m_value = Resources::String(kStringNoData);
    m_errorText.clear();
    m_attributes = 0;
    m_editAttr = 1;
    m_ownerAttr = 0;
}

// ---- typed values ----

int Parameter::SetValueFromText(const std::string& text, bool sixDecimals) {
    // A refused text returns 0 before anything is modified, so the old value and its change flag
    // stay. Types without a branch below, such as enumerations, accept the text unchecked.
    std::string accepted = text;
    // This test is by name and comes first, so the type of such a parameter plays no part in the
    // check.
    if (Text::EqualsNoCase(m_name, "CHAr*")) {
        if (!IsShortNetworkName(text)) return 0;
    } else if (Text::EqualsNoCase(m_type, "float") || Text::EqualsNoCase(m_type, "stored_dot")) {
        // The decimal comma that the Russian keyboard offers would otherwise end the number and drop its
        // fraction without a word.
        auto number = Text::ParseLeadingDouble(Text::ReplaceAll(text, ",", "."));
        if (!number) return 0;
        auto single = static_cast<float>(*number);
        // A number that single precision cannot hold would reach the device as infinity.
        if (!std::isfinite(single)) return 0;
        double v = single;
        // The bounds are widened by 0.0009, less than one step of the three decimals shown, so
        // that rounding to single precision does not refuse a value at the limit. With a maximum
        // of 10, 10.0005 passes and 10.002 does not.
        if ((m_min != 0.0 || m_max != 0.0) && (m_min - v > 0.0009 || v - m_max > 0.0009)) return 0;
        // The stored text is rebuilt from the single-precision number: "1,5" becomes "1.500", or
        // "1.500000" with six decimals.
        accepted = Text::Format(sixDecimals ? "%f" : "%.3f", v);
    } else if (Text::EqualsNoCase(m_type, "CLK_frm")) {
        auto seconds = ClockTextToSeconds(text);
        if (!seconds || !InRange(*seconds, m_min, m_max)) return 0;
    } else if (Text::EqualsNoCase(m_type, "int") || Text::EqualsNoCase(m_type, "int16")) {
        auto number = WholeDecimalNumber(text);
        if (!number || !InRange(*number, m_min, m_max)) return 0;
        // "12.0" passes and keeps that spelling, "12.5" is refused.
        if (std::fabs(*number - std::trunc(*number)) > 0.00001) return 0;
        // Two bytes go to the device: a number they cannot hold is refused rather than cut.
        if (*number < -32768.0 || *number >= 65536.0) return 0;
    }
    // Set even when the new text equals the old one, unlike in ObjectWithParameters::SetValue.
    m_changed = 1;
    SetValueText(accepted);
    return 1;
}

unsigned Parameter::GetRegisterKey() const { return static_cast<unsigned>(Text::LeadingHex(m_name)); }

int Parameter::GetImageIndex() const {
    if (!m_editable) return kImageReadOnly;
    for (std::string_view t : {"float", "stored_dot", "int", "int16", "CLK_frm", "string", "ASCI", "name"})
        if (Text::EqualsNoCase(m_type, t)) return kImageTyped;
    return kImageEnumeration;
}

std::string Parameter::GetTypeWording() const {
    if (Text::EqualsNoCase(m_type, "float")) return "вещественным числом";
    if (Text::EqualsNoCase(m_type, "int")) return "целым числом";
    return {};
}

// When it returns false, out is left untouched, so the caller must test the result before using
// the bytes.
bool Parameter::GetRawFloat(std::array<std::uint8_t, 4>& out) const {
    if (!Text::EqualsNoCase(m_type, "float") || !m_rawFloat) return false;
    out = *m_rawFloat;
    return true;
}

// ---- polling ----

bool Parameter::InitScanTimer() {
    auto timer = std::make_unique<WaitableTimer>();
    if (timer->IsValid()) m_scanTimer = std::move(timer);
    // The tag keeps the linear index, which a polled row shows after its name.
    m_tag = m_linearIndex;
    // A polled parameter is never shown or counted as indexed.
    m_indexed = 0;
    // Made last, so that the request carries the new tag and the cleared indexed mark. It is made
    // even when the timer could not be created; the return value tells whether there is a timer.
    m_pollRequest = PollCopy();
    return m_scanTimer != nullptr;
}

int Parameter::StartScan() {
    // The exchange reads and sets the flag in one step, so of two starts only the first sets the
    // timer; the second returns 1. StopScan mirrors this.
    if (m_scanning.exchange(1)) return 1;
    if (m_scanTimer) m_scanTimer->Set(m_scanPeriod, m_scanPeriod);
    return 0;
}

int Parameter::StopScan() {
    if (!m_scanning.exchange(0)) return 1;
    if (m_scanTimer) m_scanTimer->Cancel();
    return 0;
}

// Covers the fields that the copy constructor leaves out; a copy meant for an exchange needs both.
void Parameter::TakeExchangeSettings(const Parameter& other) {
    m_register = other.m_register;
    m_registerCount = other.m_registerCount;
    m_functionCode = other.m_functionCode;
    m_decimals = other.m_decimals;
    m_min = other.m_min;
    m_max = other.m_max;
}

std::unique_ptr<Parameter> Parameter::PollCopy() const {
    auto copy = std::make_unique<Parameter>(*this);
    copy->TakeExchangeSettings(*this);
    return copy;
}

void Parameter::OnScanTimer(DeviceLink& device) {
    // A tick that comes after StopScan, or before InitScanTimer has prepared the request, does
    // nothing.
    if (!m_scanning || !m_pollRequest) return;
    std::unique_ptr<ScanRecord> record(new (std::nothrow) ScanRecord);
    // If there is no memory for the record, this poll is dropped and the next tick tries again.
    if (!record) return;
    // Each poll reads a fresh copy of the request, as the first one did: the exchange changes its copy.
    const std::unique_ptr<Parameter> polled = m_pollRequest->PollCopy();
    record->tag = polled->m_tag;
    // The record stores the address of this parameter and does not keep it alive, so the parameter
    // must outlive the records still in the queue.
    record->parameter = this;
    if (device.ReadWriteParameter(*polled, false) == 0) {
        record->value = Text::Truncate(polled->m_value, kMaxTextLength);
    } else {
        record->error = Text::Truncate(polled->m_errorText, kMaxTextLength);
        // A failure always says why; an empty text would read as success.
        if (record->error.empty()) record->error = Resources::String(kStringUndecodable);
    }
    AppContext& app = AppContext::Instance();
    // The record is queued before the view is notified, so the view finds it when it reacts.
    // Without a view the record is discarded and the result of this poll is lost.
    if (ScanResultSink* view = app.m_viewWindow.load()) {
        app.m_scanResultQueue.Push(std::move(record));
        view->PostScanResult();
    }
}

void Parameter::ApplyScanRecord(const ScanRecord& record) {
    // An empty error text is the mark of success. On failure the last good value and the change
    // flags stay, and the row shows the new error beside the old value.
    if (record.error.empty()) {
        m_value = record.value;
        m_errorText.clear();
        ClearChangeFlags();
    } else {
        m_errorText = record.error;
    }
}

// ---- rows ----

TreeList::Colour Parameter::RowColour() const {
    // An error outranks a change: a changed parameter with an error is blue or red, and turns
    // green only when the error text is empty.
    if (!m_errorText.empty())
        return m_errorText.starts_with(Resources::String(kStringCompareNote)) ? TreeList::Colours::Blue
                                                                                : TreeList::Colours::Red;
    return IsChanged() ? TreeList::Colours::Green : TreeList::Colours::Black;
}

std::string Parameter::DisplayValue() const {
    // Affects the display only; m_value keeps its text. A value of 165 is shown as 0xa5, and a
    // text that does not parse is shown unchanged.
    if (Text::EqualsNoCase(m_name, "CodP"))
        if (auto bits = Text::ParseLeadingIntAuto(m_value))
            return Text::Format("0x%02x", static_cast<unsigned>(*bits));
    return m_value;
}

TreeList::Item Parameter::InsertIntoView(TreeList::TreeRows& rows, TreeList::Item parent, int image, int selectedImage,
                                         bool showIndex) {
    std::string text = m_comment;
    TreeList::Item row;
    // A polled parameter ignores the image arguments, and column 1 holds its poll period where
    // other rows show the register count.
    if (HasScanTimer()) {
        if (showIndex) text += Text::Format(", %s:%i", m_name.c_str(), m_tag);
        row = rows.InsertItemFast(this, text, kImagePolled, kImagePolled, m_editable != 0, false, parent);
        m_row = row;
        if (row && !Text::EqualsNoCase(m_name, "r.oe.s")) {
            rows.SetItemText(row, 1, Text::Format("%i", m_scanPeriod));
            rows.SetItemStateImage(row, m_scanning ? kStatePolling : kStateStopped);
        }
    } else {
        bool typed = IsTypedForEditing(m_type);
        // At most one of the two editing flags is set, the edit box for typed values or the
        // drop-down for the others. A parameter that is not editable gets neither.
        row = rows.InsertItemFast(this, text, image, selectedImage, m_editable && typed, m_editable && !typed, parent);
        // Must be stored before FillViewRow, since FillCodPSubRows finds the child rows through
        // m_row.
        m_row = row;
        if (row) FillViewRow(rows, row, showIndex);
    }
    return row;
}

void Parameter::FillViewRow(TreeList::TreeRows& rows, TreeList::Item row, bool showIndex) {
    std::string name = m_name;
    if (m_indexed && showIndex) name += Text::Format(":%i", m_linearIndex);
    TreeList::Colour colour = RowColour();
    FillCodPSubRows(rows, colour);
    TreeList::ColumnTexts columns;
    columns[0] = name;
    columns[1] = Text::Format("%d", int{m_registerCount});
    columns[2] = DisplayValue();
    // With m_attributes at 0 both attribute columns stay blank, whatever the two attribute fields
    // hold.
    columns[3] = m_attributes == 0 ? std::string() : Resources::String(m_editAttr ? kStringEditable : kStringNotEditable);
    columns[4] = m_attributes == 0 ? std::string() : Resources::String(m_ownerAttr ? kStringMaker : kStringUser);
    columns[5] = m_errorText;
    rows.SetItemTexts(row, columns, colour);
}

// Updates the row stored by InsertIntoView and does nothing before there is one. Just the value
// and error texts are supplied, besides the colour.
void Parameter::RefreshRow(TreeList::TreeRows& rows) {
    if (!m_row) return;
    TreeList::Colour colour = RowColour();
    FillCodPSubRows(rows, colour);
    TreeList::ColumnTexts columns;
    columns[2] = DisplayValue();
    columns[5] = m_errorText;
    rows.SetItemTexts(m_row, columns, colour);
}

void Parameter::FillCodPSubRows(TreeList::TreeRows& rows, TreeList::Colour colour) {
    if (!m_row || !Text::EqualsNoCase(m_name, "CodP")) return;
    auto bits = Text::ParseLeadingIntAuto(m_value);
    if (!bits) return;
    int field = 0;
    // The position of a child row decides which field it shows, so the children must stand in the
    // order of the cases in GetCodPFieldText. A row past the last case gets an empty text.
    for (TreeList::Item child = rows.GetChildItem(m_row); child; child = rows.GetNextSiblingItem(child), ++field) {
        TreeList::ColumnTexts columns;
        columns[0] = columns[3] = columns[4] = columns[5] = std::string();
        columns[2] = GetCodPFieldText(static_cast<int>(*bits), field);
        rows.SetItemTexts(child, columns, colour);
    }
}

// Takes the byte apart by bits; bits 2 and 3 are not read. For 0xA5, field 0 is "10 кОм" (low bits
// 01), field 1 is "0", field 2 is "да", field 3 is "безопасное состояние выходов" and field 4 is
// "тестирование".
std::string Parameter::GetCodPFieldText(int value, int field) {
    switch (field) {
        case 0: {
            static const char* const kThresholds[] = {"1 кОм", "10 кОм", "100 кОм", "470 кОм"};
            // The mask keeps the index within 0 to 3, the size of the table, for negative values
            // as well.
            return kThresholds[value & 0x03];
        }
        case 1: return Text::Format("%d", (value >> 4) & 1);
        case 2: return (value & 0x20) ? "да" : "нет";
        case 3: return (value & 0x40) ? "автоматическое управление" : "безопасное состояние выходов";
        case 4: return (value & 0x80) ? "тестирование" : "работа";
        default: return {};
    }
}

// ---- HTML list ----

void Parameter::WriteHtmlRow(std::string& out, int number, const std::string& indexText) const {
    // The content goes in as it is, because the type cell carries markup of its own; plain texts
    // are therefore escaped before they are passed.
    auto cell = [&out](const std::string& content) { out += "\t<td>" + content + "\t</td>\n"; };
    out += Text::Format("<tr>\n\t<td>%i\t</td>\n", number);
    cell(Text::EscapeHtml(m_name));
    cell(Text::Format("%d", int{m_registerCount}));
    cell(Text::ReplaceAll(Text::EscapeHtml(m_comment), "№1", "№..."));

    auto pieces = Text::SplitNonEmpty(m_type, ':');
    // The first piece alone decides: "int" is printed as a type name, while "7:8" becomes a list
    // numbered from 0, so that 7 stands at 0 and 8 at 1.
    const std::string first = pieces.empty() ? std::string() : pieces.front();
    bool typed = false;
    for (std::string_view t : {"STORED_DOT", "DEC_dot", "CLK_frm", "string", "ASCI", "name", "int", "int16", "float"})
        typed = typed || Text::EqualsNoCase(first, t);
    std::string type;
    if (typed) {
        type = Text::EscapeHtml(first);
    } else {
        type = "\n\t<ol start=0>\n";
        for (const std::string& piece : pieces) type += "\t\t<li> " + Text::EscapeHtml(Text::UnderscoreToBlank(piece)) + "\n";
        type += "\t</ol>";
    }
    cell(type);
    cell(indexText);
    // Equal bounds, such as 0 and 0, are printed as no limits.
    cell(m_min >= m_max ? std::string("нет ограничений") : Text::Format("от %.3f до %.3f", m_min, m_max));
    std::string attributes;
    if (m_attributes == 1) attributes = "обычн. атрибуты";
    else if (m_attributes == 0) attributes = "нет атрибутов";
    else attributes = Text::Format("дерево атр-ов обрезано (кратность индекcов %i)", int{m_attributes});
    out += "\t<td>" + attributes + "\t</td>\n</tr>\n";
}

// ---- configuration file ----

void Parameter::SerializeRecord(ArchiveWriter& archive) const {
    // The value part comes first, then the class tag, then these fields. The reader takes them by
    // position, so a change in order or width here needs the same change there.
    SerializeValue(archive);
    archive.WriteClassTag(classParameter);
    archive.WriteText(m_comment);
    archive.WriteByte(m_indexed);
    archive.WriteInt32(m_linearIndex);
    archive.WriteInt32(m_tag);
    archive.WriteByte(m_editable);
    archive.WriteText(m_errorText);
    archive.WriteByte(m_changed);
    archive.WriteByte(m_changedReserved);
    archive.WriteByte(m_attrChanged);
    archive.WriteByte(m_editAttr);
    archive.WriteByte(m_ownerAttr);
    archive.WriteInt32(m_indexMode);
}

void Parameter::SerializeRecord(ArchiveReader& archive, bool keepCurrentValue) {
    // The keep flag governs the value part alone; comment, error text, change flags and attributes
    // below still come from the record.
    SerializeValue(archive, keepCurrentValue);
    // With a different schema reading ends here: the value part has been processed, and the fields
    // after the tag are neither read nor applied.
    if (archive.ReadClassTag(classParameter) != classParameter.schema) return;
    std::string comment = archive.ReadText();
    archive.ReadByte();   // indexed: the description's
    archive.ReadInt32();  // linear index: the description's
    archive.ReadInt32();  // scan tag: 255 would turn the next exchange into a broadcast
    archive.ReadByte();   // editable: the description's
    std::string errorText = archive.ReadText();
    std::uint8_t changed = archive.ReadByte();
    std::uint8_t changedReserved = archive.ReadByte();
    std::uint8_t attrChanged = archive.ReadByte();
    std::uint8_t editAttr = archive.ReadByte();
    std::uint8_t ownerAttr = archive.ReadByte();
    archive.ReadInt32();  // index mode: the description's
    // Only a complete record changes the parameter.
    m_comment = comment;
    m_errorText = errorText;
    m_changed = changed;
    m_changedReserved = changedReserved;
    m_attrChanged = attrChanged;
    m_editAttr = editAttr;
    m_ownerAttr = ownerAttr;
    // Runs after the assignments above, so the device model receives the parameter with its loaded
    // state. Without a current device the step is skipped.
    if (Text::EqualsNoCase(m_name, "Log"))
        if (DeviceModelHooks* device = AppContext::Instance().m_currentDevice.load()) device->SyncPairedParameter(*this);
}
