// The tree-list control of the parameter view: the context menus of branch and parameter rows, the
// single-parameter commands, the polling check boxes, reading on expansion in automatic-read mode, and the
// step that turns a finished in-place edit into a change of the parameter (CommitEdit).
#pragma once

#include "controls/TreeListCtrl.h"
#include "link/DeviceOperations.h"

#include <memory>
#include <string>

class CDrawMenu;
class CKRN6Doc;
class CKRN6TreeListView;
class DescBranch;
class Parameter;
class QMenu;
class ViewLink;

class CKRN6TreeListCtrl : public TreeList::CTreeListCtrl {
    Q_OBJECT

public:
    // Commands of the parameter menu.
    static constexpr int kCmdReadParameter = 32808;
    static constexpr int kCmdWriteParameter = 32809;
    static constexpr int kCmdSetNoData = 32811;
    // Check marks of the main menu that are modes.
    static constexpr int kMenuAutoRead = kAutoReadMenuItem;
    static constexpr int kMenuImmediateWrite = kImmediateWriteMenuItem;
    // What WriteParameterIfImmediate gives when it wrote nothing.
    static constexpr int kNotWritten = 1000;

    CKRN6TreeListCtrl(CKRN6TreeListView& view, QWidget* parent);
    ~CKRN6TreeListCtrl() override;

    CKRN6Doc* GetDocument() const;
    ViewLink* Link() const;

    // The menu a right click on the row shows (null for none), its actions carrying their command ids as
    // data. Building it remembers the row's object as the document's selected branch.
    std::unique_ptr<QMenu> BuildContextMenu(TreeList::Item item);
    // Runs one of the commands of the context menus.
    void OnCommand(int command);
    void OnReadParameter();
    void OnWriteParameter();
    void OnSetNoData();

    // Depth first below `start` (the first top-level row when null); a row's subtree before the row itself.
    TreeList::Item FindItemByObject(const ModelObject* object, TreeList::Item start = nullptr) const;
    // -3 without a parameter, -1 without a document, -2 unless the value was never read and automatic
    // reading is on; otherwise the read's result.
    int AutoReadParameter(TreeList::Item item, Parameter* parameter);
    // Expands a row as the program does (filling it), without the automatic read a user's expansion makes.
    void ExpandQuietly(TreeList::Item item);
    // Inserts the parameter rows of a branch's row that are not shown yet.
    void FillRows(TreeList::Item item);

    bool BranchHasMismatch(const ObjectWithParameters& branch) const override;
    // Whether the branch or one below it holds a value that can be written: the writes of a branch whose
    // values the device only reports would do nothing.
    static bool HasWritableParameter(const DescBranch& branch);

    // The edit ended in the editor of `end.item`: store it, then validate and apply it to the parameter.
    void CommitEdit(const TreeList::EditEnd& end, bool fromEditBox);

protected:
    void OnStateIconClicked(TreeList::Item item) override;
    void OnRClick(TreeList::Item item, const QPoint& globalPos) override;
    void OnItemExpanding(TreeList::Item item) override;
    void OnEndEditBox(const TreeList::EditEnd& end) override;
    void OnEndEditCombo(const TreeList::EditEnd& end) override;
    // The modules whose polled readings are their own: QVC-02, QVI-06 and QVI-03 by their kinds.
    bool DeviceModelLocksPolledValues() const override;

private:
    void RunSingleParameterCommand(int operation);
    Parameter* SelectedParameter() const;
    void UpdateViews();

    // ---- CommitEdit ----
    void CommitPolledEdit(TreeList::Item item, int column, Parameter& parameter, const std::string& oldText,
                          const std::string& newText);
    void CommitParameterEdit(TreeList::Item item, int column, Parameter& parameter, ModelObject* parentObject,
                             const std::string& oldText, const std::string& newText);
    // The edited column of a parameter's row shows its new value, which is written at once in
    // immediate-write mode.
    void CommitEditedValue(TreeList::Item item, int column, Parameter& parameter);
    bool NetworkSettingsAllow(const Parameter& parameter, const ModelObject* parentObject,
                              const std::string& newText) const;
    void ShowRefusal(const Parameter& parameter, const std::string& newText, bool polled) const;

    CKRN6TreeListView& m_view;
    std::unique_ptr<CDrawMenu> m_menuStyle;
    bool m_quietExpand = false;
};
