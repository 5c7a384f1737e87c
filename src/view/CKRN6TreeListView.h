// The document's only view: the parameter trees in seven columns, the polled values as they come in, the
// search for parameters with exchange problems and the branch commands.
//
// The frame makes it with the document (the view works through the document's device object) and calls
// OnInitialUpdate once the view is in place and whenever the document has loaded new trees; after every
// change of the document it calls OnUpdate, and before the document frees its trees, ClearRows. The
// device's threads stop before the view goes: the polling thread tells the view of every result.
#pragma once

#include "DocumentView.h"
#include "controls/NewTreeListCtrlView.h"
#include "model/ScanResultQueue.h"
#include "view/export/HtmlExportCommand.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class CKRN6Doc;
class CKRN6TreeListCtrl;
class DescBranch;
class ModelObject;
class Parameter;
class ViewLink;
struct ScanRecord;

class CKRN6TreeListView : public TreeList::CNewTreeListCtrlView, public ScanResultSink, public DocumentView {
    Q_OBJECT

public:
    // Column titles and widths; a width grows when its title would not fit.
    static constexpr int kColumnWidths[7] = {360, 130, 120, 180, 150, 90, 220};

    // Commands of the view and of its control (the ids of the program's menus).
    static constexpr int kCmdPrevProblem = 276;
    static constexpr int kCmdNextProblem = 277;
    static constexpr int kCmdReadBranch = 279;   // to 282: read, write, write changed, compare
    static constexpr int kCmdExportHtml = 32804;
    // The document's branch commands that 279 to 282 lead to: 150 read, 151 write, 152 write changed,
    // 153 compare the branch in CKRN6Doc::m_selectedBranch.
    static constexpr int kDocReadBranch = 150;

    // Creates the view's children and columns and becomes the receiver of polled results.
    CKRN6TreeListView(QWidget* parent, CKRN6Doc* document);
    ~CKRN6TreeListView() override;

    CKRN6Doc* GetDocument() const { return m_document; }
    CKRN6TreeListCtrl& Tree() const;

    // The document's device object unless another link is given (not owned; null: no exchange, no threads).
    void SetLink(ViewLink* link) { m_link = link; }
    ViewLink* Link() const { return m_link; }

    // Fills the tree from the document once and starts the device's threads.
    virtual void OnInitialUpdate();
    // Refreshes every row; ignored when sent by this view itself or when the program has no main window.
    virtual void OnUpdate(const QObject* sender);
    void RefreshItem(TreeList::Item item, bool showIndex);
    // Removes every row (the trees the rows show are about to go). The rows that come next stand in the
    // description's order: the header's sort arrows go back to how the view was made.
    void ClearRows();

    // ---- DocumentView: what the main frame and the document ask of the view ----
    QWidget* Widget() override { return this; }
    // As OnInitialUpdate(); a document other than the view's own becomes the view's.
    void OnInitialUpdate(CKRN6Doc& document) override;
    void OnUpdate() override { OnUpdate(nullptr); }
    void DeleteAllItems() override { ClearRows(); }
    void ShowTitle() override;
    // Every column keeps its share of the total width, and together they fill the rows' area, the vertical
    // scroll bar allowed for: the widths were chosen for a screen wider than many are. They follow the
    // window's width from then on (it may settle only after the window is shown), until the user sizes a
    // column himself.
    void FitColumnsToWindow() override;
    // The commands the view handles itself: 276, 277, 279 to 282 and 32804.
    bool HasCommandHandler(int command) const override;
    void OnCommand(int command) override;
    // The branch writes are greyed on a branch whose values the device only reports: they would do nothing.
    bool IsCommandEnabled(int command) const override;
    void SetSelectionListener(std::function<void()> listener) override;

    // ---- commands ----
    void OnPrevProblem();
    void OnNextProblem();
    // 279 to 282: the selected row's branch becomes the document's selected branch, then the document runs
    // its command 150 to 153 (read, write, write the changed values of, compare that branch).
    void OnBranchCommand(int command);
    void RememberSelectedBranch();
    // The parameter list of the main tree as an HTML page in the user's documents folder, then opened.
    void OnExportHtml();
    // How the exported page is opened (the desktop's program for HTML pages unless a test gives another).
    void SetPageOpener(HtmlExport::PageOpener opener) { m_pageOpener = std::move(opener); }

    // Drains the queue of polled results (the handler of the posted notice).
    void OnScanResult();
    // ScanResultSink, called by the polling thread after each push.
    void PostScanResult() override;

    // The number of parameters of that name in the main tree and their highest index (the HTML export).
    std::pair<int, int> GetIndexRange(const std::string& name) const;
    // Depth first below `item`, the row with that object and that column-0 text.
    TreeList::Item FindChildItem(TreeList::Item item, const ModelObject* object, const std::string& text) const;

    TreeList::Item RootItem() const { return m_rootItem; }
    TreeList::Item DeviceItem() const { return m_deviceItem; }
    TreeList::Item MonitoringItem() const { return m_monitoringItem; }
    TreeList::Item HeaderItem() const { return m_headerItem; }

protected:
    TreeList::CTreeListCtrl* CreateTreeCtrl(QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Sorts as the kit does; the title row of the polled values stays first.
    void OnHeaderClicked(int column) override;

private:
    void AddColumns();
    std::string RootText() const;
    void InsertMonitoringRows();
    void StartThreads();
    bool ShowScanRecord(ScanRecord& record);
    // The texts of a polled row (and of its bit rows) for a value of its parameter, or an error.
    void ShowPolledValue(TreeList::Item row, const Parameter& parameter, std::string value, const std::string& error);
    void InsertHeaderRow();
    void FitColumns();

    // ---- problem parameters ----
    void GoToProblemParameter(bool forward);
    bool IsProblemParameter(TreeList::Item row) const;
    // The row after (before) `row` in the order the rows stand, closed branches included; null past the end.
    TreeList::Item StepInRowOrder(TreeList::Item row, bool forward);
    TreeList::Item LastRow();
    TreeList::Item LastRowBelow(TreeList::Item row);

    CKRN6Doc* m_document;
    std::unique_ptr<ViewLink> m_deviceLink;
    ViewLink* m_link = nullptr;
    TreeList::Item m_headerItem = nullptr;
    std::atomic<bool> m_scanNoticePending{false};
    HtmlExport::PageOpener m_pageOpener;
    QMetaObject::Connection m_selectionConnection;
    bool m_columnsFollowWindow = false;
    bool m_fittingColumns = false;
};
