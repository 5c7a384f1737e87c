// A finished in-place edit becomes a change of the parameter: validated by its type and range and by the
// network-settings checks, written at once where the mode asks for it, and the poll period of a polled row.
#include "CKRN6TreeListCtrl.h"

#include "ViewLink.h"
#include "document/CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/DeviceLink.h"
#include "model/DeviceModelHooks.h"
#include "model/NetRS485prg.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <climits>

using TreeList::Item;

namespace {

constexpr int kStringPeriodTooShort = 218;
constexpr int kStringRange = 220;
constexpr int kStringForbiddenNetwork = 258;
constexpr int kStringNotWrittenCaption = 259;

// In milliseconds, and inclusive: 100 is accepted, 99 is refused.
constexpr int kMinimumScanPeriod = 100;

int Message(const std::string& text, const std::string& caption = {}) {
    return AppContext::Instance().Ui().MessageBox(text, caption, Mb::IconStop);
}

// A range limit as the refusal shows it: trailing zeros of the fraction dropped, then a trailing point.
std::string LimitText(double limit, bool polled) {
    // A polled limit is printed without decimals, any other with six: 10.5 starts as "10.500000"
    // and ends as "10.5", while 10 goes from "10.000000" through "10." to "10".
    std::string text = Text::Format(polled ? "%.f" : "%f", limit);
    // Without this test the zeros of a whole number would be stripped too, and "100" would be
    // shown as "1".
    if (text.find('.') == std::string::npos) return text;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// Lets the base class store the edit, then compares the cell before and after and passes a real
// change on by the kind of parameter. A refused change is undone by the methods below, which put
// the old text back.
void CKRN6TreeListCtrl::CommitEdit(const TreeList::EditEnd& end, bool fromEditBox) {
    const Item item = end.item;
    const int column = end.column;
    // Has to be read before the base handler runs, since that puts the new text into the cell.
    const std::string oldText = column >= 1 && column <= 4 ? GetItemText(item, column) : std::string();
    if (fromEditBox) CTreeListCtrl::OnEndEditBox(end);
    else CTreeListCtrl::OnEndEditCombo(end);
    const std::string newText = column >= 0 && column <= 4 ? GetItemText(item, column) : std::string();
    // An edit that changed nothing stops here: the document is not marked as modified and nothing
    // is sent.
    if (oldText == newText) return;

    if (!GetDocument()) return;
    auto* parameter = dynamic_cast<Parameter*>(GetItemObject(item));
    if (!parameter) return;
    // Polled rows use column 1 for the poll period, so they need a path of their own. The other
    // path also gets the parent's object, which decides whether the network checks apply.
    if (parameter->HasScanTimer())
        CommitPolledEdit(item, column, *parameter, oldText, newText);
    else
        CommitParameterEdit(item, column, *parameter, GetItemObject(GetParentItem(item)), oldText, newText);
}

void CKRN6TreeListCtrl::CommitPolledEdit(Item item, int column, Parameter& parameter, const std::string& oldText,
                                         const std::string& newText) {
    if (column == 1) {
        // The range test below is written as a negated "inside", so a NaN, for which both
        // comparisons are false, is refused as well.
        const double period = Text::LeadingDouble(newText);
        // The timer takes an int of milliseconds.
        if (!(period >= kMinimumScanPeriod && period <= INT_MAX)) {
            Message(Resources::String(kStringPeriodTooShort));
            SetItemText(item, 1, oldText);
            return;
        }
        const bool scanning = parameter.IsScanning();
        // The period changes only while polling is stopped, and polling resumes only if it was
        // running before.
        if (scanning) parameter.StopScan();
        parameter.m_scanPeriod = static_cast<int>(period);
        if (scanning) parameter.StartScan();
        // Shows the period as stored, not as typed: the cast drops the fraction, so 250.7 becomes
        // 250.
        SetItemText(item, 1, Text::Format("%i", parameter.m_scanPeriod));
        GetDocument()->SetModifiedFlag(true);
    } else if (column == 3) {
        // A refused text leaves before the modified flag is set and before anything is sent to the
        // device.
        if (!parameter.SetValueFromText(newText, false)) {
            ShowRefusal(parameter, newText, true);
            SetItemText(item, 3, oldText);
            return;
        }
        GetDocument()->SetModifiedFlag(true);
        // Cleared before the write, so that what the error column shows afterwards comes from this
        // write and not from an earlier one.
        parameter.m_errorText.clear();
        // Written straight away, without asking for the immediate-write mode as CommitEditedValue
        // does. With no link the result is 0 and the row turns black.
        const int result = Link() ? Link()->Exchange().WriteParameterToDevice(parameter, 1) : 0;
        SetItemText(item, 6, parameter.m_errorText);
        if (result != 0) {
            SetItemColor(item, TreeList::Colours::Red, true);
            Message(parameter.m_errorText);
        } else {
            SetItemColor(item, TreeList::Colours::Black, true);
        }
        // Replaces the typed text by the parameter's own wording of the value, after a failed
        // write too.
        SetItemText(item, 3, parameter.DisplayValue());
    }
}

void CKRN6TreeListCtrl::CommitParameterEdit(Item item, int column, Parameter& parameter, ModelObject* parentObject,
                                            const std::string& oldText, const std::string& newText) {
    CKRN6Doc* document = GetDocument();
    // The edit attribute: only the exact text "Редактируемый" makes the parameter editable, any
    // other text makes it not editable. The change is marked and shown in green; nothing is sent
    // here.
    if (column == 4) {
        parameter.m_editAttr = newText == Resources::String(kStringEditable);
        parameter.m_attrChanged = 1;
        SetItemColor(item, TreeList::Colours::Green, true);
        document->SetModifiedFlag(true);
        return;
    }
    if (column != 3) return;
    // A value owned by the maker is not the user's to change.
    if (parameter.m_ownerAttr == 1) {
        SetItemText(item, 3, oldText);
        return;
    }
    // These are the program's own port settings, so the checks that guard the device's network
    // settings are skipped for them.
    const bool portSettings = dynamic_cast<const Elements::NetRS485prg*>(parentObject) != nullptr;
    if (!portSettings && !NetworkSettingsAllow(parameter, parentObject, newText)) {
        Message(Resources::String(kStringForbiddenNetwork));
        SetItemText(item, 3, oldText);
        return;
    }
    // Comes after the network check, which therefore still sees the old value in the parameter and
    // the proposed one in newText.
    if (!parameter.SetValueFromText(newText, false)) {
        ShowRefusal(parameter, newText, false);
        SetItemText(item, 3, oldText);
        return;
    }
    document->SetModifiedFlag(true);
    // The device keeps some parameters in pairs: the partner the model changed along goes to the device
    // with the edited one.
    Parameter* partner = nullptr;
    // The name is compared without regard to case, and the model may give no partner.
    if (Text::EqualsNoCase(parameter.m_name, "Log"))
        if (DeviceModelHooks* model = AppContext::Instance().m_currentDevice.load())
            partner = model->SyncPairedParameter(parameter);
    // The partner was not edited by the user, so its change has to be marked here.
    if (partner) partner->m_changed = 1;

    // Port settings are not written to the device: the port is reopened with them and the method
    // ends before CommitEditedValue.
    if (portSettings) {
        SetItemText(item, 3, parameter.DisplayValue());
        if (Link()) Link()->ReopenPortWithNewSettings();
        UpdateViews();
        return;
    }

    // The edited parameter goes first, then its partner. The partner's stored row is used only if
    // it is a live item that still belongs to it, as its rows may not have been inserted.
    CommitEditedValue(item, column, parameter);
    if (partner && IsItem(partner->m_row) && GetItemObject(partner->m_row) == partner)
        CommitEditedValue(partner->m_row, column, *partner);
}

// Three outcomes: written (0) refreshes the whole row, kNotWritten leaves a green row for a change
// held only in the program, and any other result shows the error in red and in a message.
void CKRN6TreeListCtrl::CommitEditedValue(Item item, int column, Parameter& parameter) {
    SetItemText(item, column, parameter.DisplayValue());
    const int result = Link() ? Link()->WriteParameterIfImmediate(parameter) : kNotWritten;
    if (result == 0) {
        parameter.RefreshRow(*this);
    } else if (result == kNotWritten) {
        SetItemColor(item, TreeList::Colours::Green, true);
    } else {
        SetItemColor(item, TreeList::Colours::Red, true);
        SetItemText(item, 6, parameter.m_errorText);
        Message(parameter.m_errorText, Resources::String(kStringNotWrittenCaption));
        SetItemText(item, column, parameter.DisplayValue());
    }
}

bool CKRN6TreeListCtrl::NetworkSettingsAllow(const Parameter& parameter, const ModelObject* parentObject,
                                             const std::string& newText) const {
    // A parent that holds no parameters has no neighbouring settings to check against, so the
    // change is allowed.
    const auto* element = dynamic_cast<const ObjectWithParameters*>(parentObject);
    if (!element) return true;
    const std::string& name = parameter.m_name;
    // Address settings and frame settings are checked apart, each against the element they belong
    // to. "Prot" matches in any case, the other names only exactly as written.
    if (name == "A.Len" || name == "Addr" || Text::EqualsNoCase(name, "Prot"))
        return Elements::NetRS485::CheckAddressSettings(*element, name, newText);
    if (name == "PrtY" || name == "LEn" || name == "Sbit")
        return Elements::NetRS485::CheckFrameSettings(*element, name, newText);
    return true;
}

void CKRN6TreeListCtrl::ShowRefusal(const Parameter& parameter, const std::string& newText, bool polled) const {
    // The three arguments fill the text's places in order: name, comment, refused value. A changed
    // text must keep three %s in that order.
    std::string text = Text::Format(Resources::String(kStringRefused).c_str(), parameter.m_name.c_str(),
                                    parameter.m_comment.c_str(), newText.c_str());
    if (Text::EqualsNoCase(parameter.m_name, "CHAr*"))
        text += "(Значение не удовлетворяет требованиям к формату сетевого имени)";
    // Both limits at zero mean that no range is given. A range of 0 to 100 is still shown, because
    // one limit differs from zero.
    if (parameter.m_min != 0.0 || parameter.m_max != 0.0)
        text += Text::Format(Resources::String(kStringRange).c_str(), parameter.GetTypeWording().c_str(),
                             LimitText(parameter.m_min, polled).c_str(), LimitText(parameter.m_max, polled).c_str());
    Message(text);
}
