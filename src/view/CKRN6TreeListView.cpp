/*
 * Shows a document's parameters as rows of a tree and keeps them in step with the device.
 * OnInitialUpdate builds the rows once, with the device branch and, where the model has polled
 * values, a monitoring branch, and starts the threads through the link; later updates only rewrite
 * the texts of existing rows. Branch commands are translated into the document's own after the
 * selected branch is stored there. Polled results arrive from another thread through the shared
 * queue: PostScanResult posts a notice, and OnScanResult drains the queue on the view's thread and
 * shows each record in its parameter's row.
 */
#include "CKRN6TreeListView.h"

#include "CKRN6TreeListCtrl.h"
#include "DeviceViewLink.h"
#include "PolledValueText.h"
#include "ViewLink.h"
#include "WaitCursor.h"
#include "controls/TreeListComboBox.h"
#include "controls/TreeListEditBox.h"
#include "controls/TreeListHeaderCtrl.h"
#include "devices/BaseDevice.h"
#include "document/CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DeviceLink.h"
#include "model/Text.h"
#include "platform_qt/QueuedCall.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>
#include <map>

using TreeList::Item;

namespace {

constexpr int kStringRootPrefix = 212;
constexpr int kStringDescription = 213;
constexpr int kStringEditAttribute = 215;
constexpr int kStringOwner = 216;
constexpr int kStringErrors = 217;
constexpr int kStringHeaderName = 260;
constexpr int kStringHeaderPeriod = 261;

constexpr int kImageRoot = 25;
constexpr int kImageDevice = 1;
constexpr int kImageHeader = 49;
constexpr int kSortArrowWidth = 16;

// The first parameter of that name in the subtree, own parameters before the children's.
Parameter* FindFirstParameter(const DescBranch* branch, const std::string& name) {
    // Accepts null, so a caller can pass a document's root without testing it first.
    if (!branch) return nullptr;
    if (Parameter* own = branch->FindParameter(name)) return own;
    for (const auto& child : branch->m_children)
        if (Parameter* found = FindFirstParameter(child.get(), name)) return found;
    return nullptr;
}

}  // namespace

CKRN6TreeListView::CKRN6TreeListView(QWidget* parent, CKRN6Doc* document)
    : CNewTreeListCtrlView(parent), m_document(document) {
    // Without a document there is no link either; OnInitialUpdate makes one when it is given a
    // document.
    if (m_document) {
        m_deviceLink = std::make_unique<DeviceViewLink>(m_document->m_device);
        m_link = m_deviceLink.get();
    }
    // Called from this body and not from the base constructor, because a virtual call made there
    // would not reach this class's CreateTreeCtrl. The columns need the finished tree.
    Create();
    AddColumns();
    // Comes last, when the tree and its columns exist, because this pointer makes the view known
    // to the rest of the program as the place for polled results.
    AppContext::Instance().m_viewWindow = this;
}

CKRN6TreeListView::~CKRN6TreeListView() {
    ScanResultSink* self = this;
    // Clears the pointer only if it still names this view. A newer view that has registered itself
    // in the meantime stays registered.
    AppContext::Instance().m_viewWindow.compare_exchange_strong(self, nullptr);
}

// The cast holds because CreateTreeCtrl below makes no other type.
CKRN6TreeListCtrl& CKRN6TreeListView::Tree() const { return static_cast<CKRN6TreeListCtrl&>(GetTreeCtrl()); }

TreeList::CTreeListCtrl* CKRN6TreeListView::CreateTreeCtrl(QWidget* parent) {
    return new CKRN6TreeListCtrl(*this, parent);
}

void CKRN6TreeListView::AddColumns() {
    struct Column {
        std::string title;
        int alignment;
    };
    // The positions are fixed: the rest of the code addresses the value as column 3, the edit
    // attribute as 4 and the errors as 6. Polled rows reuse column 1 for their period.
    const Column columns[7] = {{Resources::String(kStringDescription), 0},
                               {"Номер регистра (HEX)", 1},
                               {"Кол-во регистров", 1},
                               {Resources::String(kStringValue), 1},
                               {Resources::String(kStringEditAttribute), 1},
                               {Resources::String(kStringOwner), 1},
                               {Resources::String(kStringErrors), 0}};
    // The header's font is wider here than the one the widths were chosen for: a column is at least as
    // wide as its title with the sort arrow beside it.
    const QFontMetrics metrics(GetHeaderCtrl().font());
    const int margin = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    for (int c = 0; c < 7; ++c) {
        const int titleWidth = metrics.horizontalAdvance(QString::fromStdString(columns[c].title));
        // With a title of 100 pixels and a space of 4, the margin is 8 and the column needs 100 +
        // 16 + 24 + 4 = 144. A preset width of 120 grows to 144, one of 200 stays.
        const int needed = titleWidth + kSortArrowWidth + 3 * margin + 4;
        Tree().InsertColumn(c, columns[c].title, columns[c].alignment, std::max(kColumnWidths[c], needed));
    }
}

void CKRN6TreeListView::FitColumnsToWindow() {
    if (!m_columnsFollowWindow) {
        m_columnsFollowWindow = true;
        Tree().viewport()->installEventFilter(this);
        // A width changed by anyone but FitColumns, such as the user dragging a border, ends the
        // following, so that the next resize of the window does not undo it. m_fittingColumns
        // tells the two apart.
        connect(&GetHeaderCtrl(), &QHeaderView::sectionResized, this, [this] {
            if (!m_fittingColumns) m_columnsFollowWindow = false;
        });
    }
    FitColumns();
}

bool CKRN6TreeListView::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it goes on to the base class in each case, so the tree still
    // handles its own resize.
    if (event->type() == QEvent::Resize && watched == Tree().viewport() && m_columnsFollowWindow) FitColumns();
    return CNewTreeListCtrlView::eventFilter(watched, event);
}

void CKRN6TreeListView::FitColumns() {
    // Sizing the columns may show or hide the horizontal scroll bar, which resizes the rows' area again.
    if (m_fittingColumns) return;
    m_fittingColumns = true;
    CKRN6TreeListCtrl& tree = Tree();
    const int columns = tree.GetColumnCount();
    // Expanded rows soon bring the vertical scroll bar: its room is kept from the start, or the last
    // column would slip under it.
    const QScrollBar* bar = tree.verticalScrollBar();
    // A visible scroll bar has already been taken out of the viewport's width; a hidden one is
    // subtracted here.
    const int room = tree.viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width());
    int total = 0;
    for (int c = 0; c < columns; ++c) total += tree.GetColumnWidth(c);
    int used = 0;
    // With no room or no total width the columns are left alone, which also keeps the division
    // below from dividing by zero.
    for (int c = 0; c < columns && room > 0 && total > 0; ++c) {
        // Each column keeps its share, and the last one takes what the integer divisions left
        // over: three columns of 100 in a room of 200 become 66, 66 and 68.
        const int width = c + 1 < columns ? tree.GetColumnWidth(c) * room / total : room - used;
        tree.setColumnWidth(c, width);
        used += width;
    }
    m_fittingColumns = false;
}

// ---- filling ----

void CKRN6TreeListView::OnInitialUpdate(CKRN6Doc& document) {
    // For another document the old rows go first, since they point at the old document's objects.
    // The same document skips all this and is only updated.
    if (&document != m_document) {
        ClearRows();
        // Has to be asked before m_deviceLink is replaced. A link set from elsewhere is kept, and
        // two null pointers count as the view's own, which is the case of a view made without a
        // document.
        const bool ownLink = m_link == m_deviceLink.get();
        m_document = &document;
        m_deviceLink = std::make_unique<DeviceViewLink>(document.m_device);
        if (ownLink) m_link = m_deviceLink.get();
    }
    OnInitialUpdate();
}

void CKRN6TreeListView::OnInitialUpdate() {
    // Refreshes rows that are already there; on the first call there is no root item and
    // RefreshItem returns at once.
    OnUpdate(nullptr);
    if (!m_document) return;
    // The link learns of the document before the scan and transmit threads are started further
    // down.
    if (m_link) m_link->SetDocument(*m_document);
    CKRN6TreeListCtrl& tree = Tree();
    // The tree is built only once; a repeated call stops here with the texts refreshed.
    if (tree.GetRootItem()) return;

    WaitCursor wait;
    m_rootItem = tree.InsertItem(RootText(), kImageRoot, kImageRoot, false, false, nullptr);
    if (m_document->m_root) {
        m_deviceItem = m_document->m_root->InsertIntoView(tree, m_rootItem, false);
    } else {
        // Without a parameter description a placeholder row stands in, so the tree still shows a
        // device row.
        m_deviceItem = tree.InsertItem("Параметры прибора", kImageDevice, kImageDevice, false, false, m_rootItem);
        tree.SetItemText(m_deviceItem, 2, "(не определены)");
    }
    InsertMonitoringRows();
    StartThreads();
    if (auto* model = BaseDevice::CBaseDevice::Of(AppContext::Instance().m_currentDevice.load()))
        model->AddModelMenuItems();
    // Quiet, so that opening a document does not set off automatic reads. The root goes first, as
    // the device row lies inside it.
    tree.ExpandQuietly(m_rootItem);
    tree.ExpandQuietly(m_deviceItem);
}

void CKRN6TreeListView::InsertMonitoringRows() {
    const auto* model = BaseDevice::CBaseDevice::Of(AppContext::Instance().m_currentDevice.load());
    // Needs a model that has polled values and a document that holds their branch; otherwise there
    // are no monitoring rows and no scan thread.
    if (!model || !model->HasScannersTree() || !m_document->m_scanners) return;
    m_monitoringItem = m_document->m_scanners->InsertIntoView(Tree(), m_rootItem, false);
    if (!m_monitoringItem) return;
    InsertHeaderRow();
    // Started after the rows are in place, because ShowScanRecord drops a result whose parameter
    // has no row.
    if (m_link) m_link->StartScanThread(*m_document);
}

void CKRN6TreeListView::InsertHeaderRow() {
    CKRN6TreeListCtrl& tree = Tree();
    // The titles are an ordinary row placed first in the monitoring branch, so sorting can move
    // it; OnHeaderClicked puts it back.
    m_headerItem = tree.InsertItem(Resources::String(kStringHeaderName), kImageHeader, kImageHeader, false, false,
                                   m_monitoringItem, TreeList::InsertFirst());
    tree.SetItemText(m_headerItem, 1, Resources::String(kStringHeaderPeriod));
    tree.SetItemText(m_headerItem, 3, Resources::String(kStringValue));
    tree.SetItemText(m_headerItem, 6, Resources::String(kStringErrors));
    tree.SetItemBold(m_headerItem, true, false);
}

void CKRN6TreeListView::StartThreads() {
    // Lets a repeated call pass without starting a second transmit thread.
    if (!m_link || m_link->HasTransmitThread()) return;
    if (!m_link->StartTransmitThread())
        AppContext::Instance().Ui().MessageBox(
            "Не могу запустить поток (TransmitThread), необходимый для коммуникации с прибором", "Error", Mb::Ok);
}

void CKRN6TreeListView::OnUpdate(const QObject* sender) {
    // Ignores notices the view sent itself, and any that come while there is no main window.
    // Callers that want a refresh pass null.
    if (sender == this || !AppContext::Instance().Ui().HasMainWindow()) return;
    WaitCursor wait;
    ShowTitle();
    RefreshItem(Tree().GetRootItem(), false);
}

void CKRN6TreeListView::ShowTitle() {
    // The root item is null or gone before the first filling and after ClearRows, hence the test.
    if (m_document && Tree().IsItem(m_rootItem)) Tree().SetItemText(m_rootItem, 0, RootText());
}

std::string CKRN6TreeListView::RootText() const {
    // The closing bracket is added here, so the prefix text has to bring the opening one. The
    // document must not be null: the callers test it.
    return Resources::String(kStringRootPrefix) + m_document->GetTitle() + ")";
}

// Rewrites one row by the kind of its object, then does the same for its children, so a call on
// the root covers the whole tree. Rows without an object keep their texts, but their children are
// still visited.
void CKRN6TreeListView::RefreshItem(Item item, bool showIndex) {
    if (!item) return;
    CKRN6TreeListCtrl& tree = Tree();
    ModelObject* object = tree.GetItemObject(item);
    if (auto* parameter = dynamic_cast<Parameter*>(object)) {
        if (parameter->HasScanTimer()) {
            std::string text = parameter->m_comment;
            // For a parameter named "abc" with tag 3 this appends ", abc:3".
            if (showIndex) text += Text::Format(", %s:%i", parameter->m_name.c_str(), parameter->m_tag);
            tree.SetItemText(item, 0, text);
            // What the last poll or a read of the branch brought; a value never asked for leaves the row as
            // it is.
            if (parameter->m_value != Resources::String(kStringNoData) || !parameter->m_errorText.empty())
                ShowPolledValue(item, *parameter, parameter->m_value, parameter->m_errorText);
        } else {
            parameter->FillViewRow(tree, item, showIndex);
        }
    } else if (auto* element = dynamic_cast<ObjectWithParameters*>(object)) {
        element->UpdateBranchRow(tree, item, showIndex);
    }
    for (Item child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        RefreshItem(child, showIndex);
}

void CKRN6TreeListView::ClearRows() {
    Tree().DeleteAllItems();
    // The items were deleted with the rows. The null handles tell OnHeaderClicked and ShowTitle
    // that there is nothing to touch until the tree is filled again.
    m_rootItem = m_deviceItem = m_monitoringItem = m_headerItem = nullptr;
    ResetSortArrows();
}

void CKRN6TreeListView::OnHeaderClicked(int column) {
    CNewTreeListCtrlView::OnHeaderClicked(column);
    // Nothing to do when there is no title row or the sort has left it on top.
    if (!m_headerItem || Tree().GetChildItem(m_monitoringItem) == m_headerItem) return;
    // Column titles are no data: they go back to the top of their branch.
    Tree().DeleteItem(m_headerItem);
    // Makes a new row and stores its handle in m_headerItem, replacing the one just deleted.
    InsertHeaderRow();
}

// ---- commands ----

bool CKRN6TreeListView::HasCommandHandler(int command) const {
    return command == kCmdPrevProblem || command == kCmdNextProblem || command == kCmdExportHtml ||
           (command >= kCmdReadBranch && command <= kCmdReadBranch + 3);
}

bool CKRN6TreeListView::IsCommandEnabled(int command) const {
    // Only the two write commands can be disabled; the read and compare commands stay available.
    if (command != kCmdReadBranch + 1 && command != kCmdReadBranch + 2) return true;
    const auto* branch = dynamic_cast<const DescBranch*>(Tree().GetItemObject(Tree().GetSelectedItem()));
    // With no row or a parameter's row selected the command stays enabled; only a branch without a
    // writable parameter disables it.
    return !branch || CKRN6TreeListCtrl::HasWritableParameter(*branch);
}

void CKRN6TreeListView::SetSelectionListener(std::function<void()> listener) {
    // At most one listener is connected: a new one replaces the old, and an empty one just removes
    // it.
    QObject::disconnect(m_selectionConnection);
    if (!listener) return;
    // With the view as context object, Qt ends the connection when the view is destroyed.
    m_selectionConnection = connect(Tree().selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                    [listener = std::move(listener)] { listener(); });
}

void CKRN6TreeListView::OnCommand(int command) {
    if (command == kCmdPrevProblem) OnPrevProblem();
    else if (command == kCmdNextProblem) OnNextProblem();
    else if (command == kCmdExportHtml) OnExportHtml();
    else OnBranchCommand(command);
}

void CKRN6TreeListView::OnExportHtml() {
    HtmlExport::ExportParameterList(m_document ? m_document->m_root : nullptr, AppContext::Instance().m_deviceType,
                                    m_pageOpener);
}

void CKRN6TreeListView::OnPrevProblem() {
    WaitCursor wait;
    GoToProblemParameter(false);
}

void CKRN6TreeListView::OnNextProblem() {
    WaitCursor wait;
    GoToProblemParameter(true);
}

void CKRN6TreeListView::OnBranchCommand(int command) {
    // Ids outside the four branch commands are dropped here, because OnCommand sends on whatever
    // it does not know.
    if (!m_document || command < kCmdReadBranch || command > kCmdReadBranch + 3) return;
    // The command carries no branch of its own, so the selected one is put into the document
    // before the command runs.
    RememberSelectedBranch();
    // The offset is kept and only the base changes: kCmdReadBranch + 2 becomes kDocReadBranch + 2.
    m_document->OnCommand(kDocReadBranch + command - kCmdReadBranch);
}

void CKRN6TreeListView::RememberSelectedBranch() {
    if (!m_document) return;
    ModelObject* object = Tree().GetItemObject(Tree().GetSelectedItem());
    // A row that is no branch stores null, so an earlier selection does not stay behind as the
    // target of the command.
    m_document->m_selectedBranch = dynamic_cast<DescBranch*>(object) ? object : nullptr;
}

// ---- polled results ----

void CKRN6TreeListView::PostScanResult() {
    // One notice at a time: the handler drains whatever has arrived by then.
    if (m_scanNoticePending.exchange(true)) return;
    // Runs later on the view's thread, the only one that may touch the tree. Qt drops the call if
    // the view is destroyed first.
    QueueCall(this, [this] { OnScanResult(); });
}

void CKRN6TreeListView::OnScanResult() {
    // Cleared first, so that a record pushed while the queue drains posts a notice of its own.
    m_scanNoticePending = false;
    ScanResultQueue& queue = AppContext::Instance().m_scanResultQueue;
    // Another thread has the trees; the end of its hold tells again.
    if (queue.IsHeld()) return;
    // The size is asked again in each round, so records pushed while earlier ones are shown are
    // taken as well.
    while (queue.Size() > 0) {
        std::unique_ptr<ScanRecord> record = queue.Pop();
        if (record && !ShowScanRecord(*record)) return;
    }
}

// False when the rest of the queue has to wait for the next notice.
bool CKRN6TreeListView::ShowScanRecord(ScanRecord& record) {
    CKRN6TreeListCtrl& tree = Tree();
    Parameter* parameter = record.parameter;
    if (!parameter) return true;
    const Item row = parameter->m_row;
    // The handle may be stale: the row must still exist and still belong to this parameter. IsItem
    // comes first, since GetItemObject needs a live item. A record without such a row is dropped
    // and the queue goes on.
    if (!tree.IsItem(row) || tree.GetItemObject(row) != parameter) return true;

    // The polling thread read a copy; the parameter takes the result here. The texts shown are made from the
    // record's own value, which the parameter may no longer hold by the time a second record arrives.
    parameter->ApplyScanRecord(record);
    // What this value means depends on the sensor type held in "sen.t", so that is looked up in
    // the device's tree to word the row's name.
    if (Text::EqualsNoCase(parameter->m_name, "rd.rs")) {
        if (!m_document) return false;
        Parameter* sensor = FindFirstParameter(m_document->m_root, "sen.t");
        // A sensor value with an unsent change is not read, which would overwrite the edit. If the
        // read is skipped or fails, the name stays as it was.
        if (sensor && !sensor->m_changed && m_link && m_link->Exchange().ReadParameterFromDevice(*sensor, false) == 0) {
            parameter->m_comment = PolledValueText::RedoxOrPhComment(sensor->m_value == sensor->GetEnumItemText(0));
            tree.SetItemText(row, 0, parameter->m_comment);
        }
    }
    ShowPolledValue(row, *parameter, record.value, record.error);
    return true;
}

// The value is taken as a copy because some names replace it by words before it is shown; the
// parameter itself keeps the raw value.
void CKRN6TreeListView::ShowPolledValue(Item row, const Parameter& parameter, std::string value,
                                        const std::string& error) {
    CKRN6TreeListCtrl& tree = Tree();
    const std::string& name = parameter.m_name;
    if (Text::EqualsNoCase(name, "r.cn") || Text::EqualsNoCase(name, "s.do")) {
        // A text that does not start with a number leaves the child rows as they are, and is shown
        // in the value column unchanged.
        if (auto bits = Text::ParseLeadingIntAuto(value)) {
            int bit = 0;
            // The order of the child rows gives the bit: the first is asked for bit 0, the second
            // for bit 1. Rows inserted or sorted differently would show the wrong states.
            for (Item child = tree.GetChildItem(row); child; child = tree.GetNextSiblingItem(child))
                tree.SetItemText(child, 2, PolledValueText::SwitchState(*bits, bit++));
        }
    } else if (Text::EqualsNoCase(name, "rd.st") || Text::EqualsNoCase(name, "stat")) {
        if (auto status = Text::ParseLeadingIntAuto(value)) {
            value = PolledValueText::StatusWord(*status);
            const auto* model = BaseDevice::CBaseDevice::Of(AppContext::Instance().m_currentDevice.load());
            int bit = 0;
            // The wording of each bit belongs to the device model; without one the child rows are
            // emptied.
            for (Item child = tree.GetChildItem(row); child; child = tree.GetNextSiblingItem(child))
                tree.SetItemText(child, 2, model ? model->GetStatusBitText(bit++, static_cast<int>(*status)) : std::string());
        }
    } else if (Text::EqualsNoCase(name, "srd")) {
        if (auto code = Text::ParseLeadingIntAuto(value)) value = PolledValueText::MeasuringStatus(*code);
    }

    // While its value is being edited the cell under the box keeps what it showed when the edit began (the
    // edit is compared with it when it ends); the rest of the row follows the device.
    const TreeList::CTreeListEditBox* box = tree.ActiveEditBox();
    if (!box || box->GetItem() != row || box->GetColumn() != 3) tree.SetItemText(row, 3, value);
    tree.SetItemText(row, 6, error);
    // The colour follows the latest result, so a row that was red turns black again with the first
    // poll that brings no error.
    tree.SetItemColor(row, error.empty() ? TreeList::Colours::Black : TreeList::Colours::Red, false);
}

// ---- look-ups ----

std::pair<int, int> CKRN6TreeListView::GetIndexRange(const std::string& name) const {
    if (!m_document || !m_document->m_root) return {0, 0};
    // Keyed by a 16-bit index, so an index found more than once counts once. The result is the
    // number of different indices and the highest one; {0, 0} stands for no document or no tree.
    std::map<std::uint16_t, Parameter*> instances;
    int highest = 0;
    m_document->m_root->FindParameterEx(name, &instances, &highest, nullptr, 0);
    return {static_cast<int>(instances.size()), highest};
}

Item CKRN6TreeListView::FindChildItem(Item item, const ModelObject* object, const std::string& text) const {
    const CKRN6TreeListCtrl& tree = Tree();
    for (Item child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        // Both the object and the text in column 0 must match, as the object alone may not tell
        // rows apart: the title row, for one, is inserted without any. A row is tested before its
        // subtree, the reverse of FindItemByObject.
        if (tree.GetItemObject(child) == object && tree.GetItemText(child, 0) == text) return child;
        if (Item found = FindChildItem(child, object, text)) return found;
    }
    return nullptr;
}
