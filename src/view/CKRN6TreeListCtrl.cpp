/*
 * Turns what the user does on a row of the parameter tree into commands and reads. A right click
 * stores the row's object as the document's selected branch, builds a menu whose actions carry
 * command ids, and hands the chosen id to OnCommand, which passes it to the view, to the document
 * or to a handler here that takes the parameter back from that stored selection. Expanding a row
 * first inserts its missing rows and then, unless m_quietExpand is set, may read the unread values
 * from the device. Finished edits go on to CommitEdit, and refreshes go through the view's
 * OnUpdate.
 */
#include "CKRN6TreeListCtrl.h"

#include "CKRN6TreeListView.h"
#include "ViewLink.h"
#include "WaitCursor.h"
#include "controls/menus/CDrawMenu.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/OutputModules.h"
#include "document/CKRN6Doc.h"
#include "link/ExchangeOperation.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DeviceLink.h"
#include "model/Text.h"
#include "platform/SerialPorts.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QMenu>

using TreeList::Item;

namespace {

constexpr int kStringNothingSelected = 184;

// The name of the service rows that are never read.
constexpr const char* kServiceName = "    ";

struct MenuItem {
    int command;
    const char* text;
};

// The branch menu of ordinary branches (the view's commands) and the one of the polled values and of
// branches with polled parameters (the document's commands).
constexpr MenuItem kBranchMenu[] = {{279, "Прочитать параметры ветви"},
                                    {280, "Записать параметры ветви"},
                                    {281, "Записать только измененные"},
                                    {282, "Сравнить с реальными значениями"}};
// The ids run in the same order as in the menu above (read, write, write changed, compare), so an
// offset from the first id means the same operation in both menus.
constexpr MenuItem kPolledBranchMenu[] = {{150, "Прочитать эту ветвь"},
                                          {151, "Записать эту ветвь"},
                                          {152, "Записать новые значения этой ветви"},
                                          {153, "Сравнить значения этой ветви"}};

// The id travels in the action's data; OnRClick takes it back from there, so an item added without
// it would run command 0.
QAction* AddItem(QMenu& menu, int command, const char* text) {
    QAction* action = menu.addAction(QString::fromUtf8(text));
    action->setData(command);
    return action;
}

// Looks for an error worth flagging in the container or anywhere below it, and stops at the first
// one found.
bool Mismatch(const ObjectWithParameters& container) {
    const std::string& notInitialised = Resources::String(kStringNotInitialised);
    const std::string& compareNote = Resources::String(kStringCompareNote);
    for (const auto& parameter : container.m_parameters) {
        const std::string& error = parameter->m_errorText;
        // Polled parameters do not count, nor does a write refused for want of a value. A
        // comparison note is recognised by its opening words anywhere in the text, because the
        // rest of it varies.
        if (!parameter->HasScanTimer() && !error.empty() && error != notInitialised &&
            error.find(compareNote) == std::string::npos)
            return true;
    }
    // Only a DescBranch has children to descend into; other containers are judged by their own
    // parameters alone.
    if (const auto* branch = dynamic_cast<const DescBranch*>(&container))
        for (const auto& child : branch->m_children)
            if (Mismatch(*child)) return true;
    return false;
}

}  // namespace

CKRN6TreeListCtrl::CKRN6TreeListCtrl(CKRN6TreeListView& view, QWidget* parent)
    : CTreeListCtrl(parent), m_view(view), m_menuStyle(std::make_unique<CDrawMenu>(CDrawMenu::Kind::ContextMenu)) {
    // A port setting offers the ports present when its list opens: converters come and go.
    SetSerialPortProvider([] { return Text::SplitNonEmpty(EnumerateSerialPorts(), ':'); });
}

// Defined here, where CDrawMenu is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
CKRN6TreeListCtrl::~CKRN6TreeListCtrl() = default;

CKRN6Doc* CKRN6TreeListCtrl::GetDocument() const { return m_view.GetDocument(); }

ViewLink* CKRN6TreeListCtrl::Link() const { return m_view.Link(); }

// The null sender matters: OnUpdate ignores a notice whose sender is the view itself.
void CKRN6TreeListCtrl::UpdateViews() { m_view.OnUpdate(nullptr); }

// ---- context menus ----

bool CKRN6TreeListCtrl::HasWritableParameter(const DescBranch& branch) {
    // One editable parameter anywhere in the subtree is enough. A branch with no parameters and no
    // children gives false.
    for (const auto& parameter : branch.m_parameters)
        if (parameter->m_editable) return true;
    for (const auto& child : branch.m_children)
        if (HasWritableParameter(*child)) return true;
    return false;
}

std::unique_ptr<QMenu> CKRN6TreeListCtrl::BuildContextMenu(Item item) {
    CKRN6Doc* document = GetDocument();
    ModelObject* object = GetItemObject(item);
    if (!document || !object) return nullptr;
    // Stored before the kind of row is known, so it can be a parameter as well as a branch, and it
    // changes even when no menu follows. SelectedParameter relies on this.
    document->m_selectedBranch = object;

    auto menu = std::make_unique<QMenu>(this);
    if (auto* branch = dynamic_cast<DescBranch*>(object)) {
        // One menu per click: both lead to the same four operations on the branch.
        const bool ordinary = branch != document->m_scanners && branch->GetScanState() == -1;
        const bool writable = HasWritableParameter(*branch);
        for (const MenuItem& entry : ordinary ? kBranchMenu : kPolledBranchMenu) {
            // Steps 0 (read) and 3 (compare) stay enabled on every branch; steps 1 and 2 write and
            // need a writable parameter.
            const int step = entry.command - (ordinary ? CKRN6TreeListView::kCmdReadBranch : CKRN6TreeListView::kDocReadBranch);
            AddItem(*menu, entry.command, entry.text)->setEnabled(writable || step == 0 || step == 3);
        }
    } else if (auto* parameter = dynamic_cast<Parameter*>(object); parameter && !parameter->HasScanTimer()) {
        AddItem(*menu, kCmdReadParameter, "Прочитать параметр");
        if (parameter->m_editable) AddItem(*menu, kCmdWriteParameter, "Записать параметр");
        menu->addSeparator();
        AddItem(*menu, kCmdSetNoData, "Установить значение в \"Нет данных\"");
    } else {
        // Polled parameters and objects of other kinds end here and get no menu.
        return nullptr;
    }
    m_menuStyle->MakeOwnerDraw(menu.get());
    return menu;
}

void CKRN6TreeListCtrl::OnRClick(Item item, const QPoint& globalPos) {
    std::unique_ptr<QMenu> menu = BuildContextMenu(item);
    if (!menu) return;
    // exec blocks until the menu closes and gives null when it is dismissed. The menu lives until
    // the end of this method, so the action is still valid when its id is read.
    if (QAction* chosen = menu->exec(globalPos)) OnCommand(chosen->data().toInt());
}

void CKRN6TreeListCtrl::OnCommand(int command) {
    // Each branch menu owns four consecutive ids. The first range goes to the view, which
    // translates it into the second, the document's own.
    if (command >= CKRN6TreeListView::kCmdReadBranch && command <= CKRN6TreeListView::kCmdReadBranch + 3) {
        m_view.OnBranchCommand(command);
    } else if (command >= CKRN6TreeListView::kDocReadBranch && command <= CKRN6TreeListView::kDocReadBranch + 3) {
        if (CKRN6Doc* document = GetDocument()) document->OnCommand(command);
    } else if (command == kCmdReadParameter) {
        OnReadParameter();
    } else if (command == kCmdWriteParameter) {
        OnWriteParameter();
    } else if (command == kCmdSetNoData) {
        OnSetNoData();
    }
}

// ---- single-parameter commands ----

Parameter* CKRN6TreeListCtrl::SelectedParameter() const {
    CKRN6Doc* document = GetDocument();
    // A selected branch, or no selection, gives null through the cast.
    return document ? dynamic_cast<Parameter*>(document->m_selectedBranch) : nullptr;
}

void CKRN6TreeListCtrl::OnReadParameter() { RunSingleParameterCommand(ExchangeOperation::ReadOne); }

void CKRN6TreeListCtrl::OnWriteParameter() { RunSingleParameterCommand(ExchangeOperation::WriteOne); }

void CKRN6TreeListCtrl::RunSingleParameterCommand(int operation) {
    CKRN6Doc* document = GetDocument();
    if (!document) return;
    // Only a missing selection is reported; a selected branch passes this test and is dropped
    // silently by the next one.
    if (!document->m_selectedBranch) {
        AppContext::Instance().Ui().MessageBox(Resources::String(kStringNothingSelected), "", Mb::IconWarning);
        return;
    }
    Parameter* parameter = SelectedParameter();
    if (!parameter || !Link()) return;
    // The views are redrawn only after result 0.
    if (Link()->RunSingleParameterOperation(operation, *parameter) == 0) UpdateViews();
}

// Puts the parameter back into the never-read state. With this value and no error text,
// AutoReadParameter will ask the device for it again at the next expansion of its branch.
void CKRN6TreeListCtrl::OnSetNoData() {
    Parameter* parameter = SelectedParameter();
    if (!parameter) return;
    parameter->SetValueText(Resources::String(kStringNoData));
    parameter->m_errorText.clear();
    parameter->ClearChangeFlags();
    UpdateViews();
}

// ---- rows ----

void CKRN6TreeListCtrl::OnStateIconClicked(Item item) {
    auto* parameter = dynamic_cast<Parameter*>(GetItemObject(item));
    if (!parameter) return;
    // Image 1 is the unticked box and 3 the ticked one. Anything above 1 is taken as ticked and
    // goes back to 1; 0 or below is left alone.
    const int image = GetItemStateImage(item);
    if (image == 1) {
        SetItemStateImage(item, 3);
        if (parameter->HasScanTimer()) parameter->StartScan();
    } else if (image > 1) {
        SetItemStateImage(item, 1);
        if (parameter->HasScanTimer()) parameter->StopScan();
    }
}

// The flag is up only while Expand runs, and OnItemExpanding looks at it after filling the rows,
// so a quiet expansion is still complete.
void CKRN6TreeListCtrl::ExpandQuietly(Item item) {
    m_quietExpand = true;
    Expand(item);
    m_quietExpand = false;
}

void CKRN6TreeListCtrl::FillRows(Item item) {
    if (auto* branch = dynamic_cast<DescBranch*>(GetItemObject(item));
        branch && branch->m_rowsShown < static_cast<int>(branch->m_parameters.size()))
        branch->FillRemainingRows(*this, item, false);
}

void CKRN6TreeListCtrl::OnItemExpanding(Item item) {
    WaitCursor wait;
    ModelObject* object = GetItemObject(item);
    // The rows have to be there before the loop below, which finds the parameters by walking the
    // child rows.
    FillRows(item);
    if (m_quietExpand || !dynamic_cast<ObjectWithParameters*>(object)) return;
    bool read = false;
    for (Item child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        auto* parameter = dynamic_cast<Parameter*>(GetItemObject(child));
        if (!parameter || parameter->HasScanTimer() || parameter->m_name == kServiceName) continue;
        // The read stands left of the || on purpose: the other way round, the first success would
        // short-circuit the rest and leave the later parameters unread.
        read = AutoReadParameter(child, parameter) >= -1 || read;  // -2 and -3: nothing was asked
        parameter->RefreshRow(*this);
    }
    // A read that failed shows on the branch's row and on those above it.
    if (!read) return;
    // Starts at the expanded row itself and climbs to the top, skipping rows without a parameter
    // container.
    for (Item row = item; row; row = GetParentItem(row))
        if (auto* element = dynamic_cast<ObjectWithParameters*>(GetItemObject(row))) element->UpdateBranchRow(*this, row, false);
}

int CKRN6TreeListCtrl::AutoReadParameter(Item, Parameter* parameter) {
    if (!parameter) return -3;
    if (!GetDocument()) return -1;
    // A parameter with an error text is not asked again, so one that failed does not cost another
    // exchange at each expansion.
    if (parameter->m_value != Resources::String(kStringNoData) || !parameter->m_errorText.empty()) return -2;
    if (!AppContext::Instance().Ui().IsMenuItemChecked(kMenuAutoRead)) return -2;
    return Link() ? Link()->Exchange().ReadParameterFromDevice(*parameter, true) : 0;
}

// The start row itself is not compared, only what lies below it.
Item CKRN6TreeListCtrl::FindItemByObject(const ModelObject* object, Item start) const {
    const Item from = start ? start : GetRootItem();
    for (Item child = GetChildItem(from); child; child = GetNextSiblingItem(child)) {
        if (Item found = FindItemByObject(object, child)) return found;
        if (GetItemObject(child) == object) return child;
    }
    return nullptr;
}

bool CKRN6TreeListCtrl::BranchHasMismatch(const ObjectWithParameters& branch) const { return Mismatch(branch); }

void CKRN6TreeListCtrl::OnEndEditBox(const TreeList::EditEnd& end) { CommitEdit(end, true); }

void CKRN6TreeListCtrl::OnEndEditCombo(const TreeList::EditEnd& end) { CommitEdit(end, false); }

bool CKRN6TreeListCtrl::DeviceModelLocksPolledValues() const {
    // The current device is loaded once and the same pointer serves all three tests; without a
    // device model nothing is locked.
    const auto* model = BaseDevice::CBaseDevice::Of(AppContext::Instance().m_currentDevice.load());
    if (!model) return false;
    return model->IsKindOf(BaseDevice::CQVC02::classCQVC02) || model->IsKindOf(BaseDevice::CQVI06::classCQVI06) ||
           model->IsKindOf(BaseDevice::CQVI03::classCQVI03);
}
