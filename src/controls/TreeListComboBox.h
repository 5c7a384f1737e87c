// The in-place drop-down list of the tree-list control. Like the edit box it reports the end of its edit
// exactly once: when an item is chosen from the open list, on Enter, Esc or Tab, or when it loses the
// focus. Esc puts back the text the edit started with, so nothing is reported as a change.
#pragma once

#include "model/TreeRows.h"

#include <QComboBox>

#include <string>

namespace TreeList {

class CTreeListComboBox : public QComboBox {
    Q_OBJECT

public:
    // The cell's text becomes the first item and the current one (an empty cell is shown as " ").
    CTreeListComboBox(QWidget* parent, Item item, int column, const std::string& cellText, int rightLimit);

    void AddListItem(const std::string& text);

    Item GetItem() const { return m_item; }
    int GetColumn() const { return m_column; }
    bool Cancelled() const { return m_cancel; }
    bool EndedByTab() const { return m_tab; }
    bool EndedByBacktab() const { return m_backTab; }
    // The text to store: the current item's, or "" when the blank that stood for an empty cell is current.
    std::string ChosenText() const;

    void ReportEnd();

    void showPopup() override;
    void hidePopup() override;

signals:
    void editEnded();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void OnActivated();
    void GrowToText();

    bool m_tab = false;
    bool m_backTab = false;  // Shift+Tab
    bool m_cancel = false;
    bool m_reported = false;
    bool m_chosenFromList = false;  // the list has just closed: an activation now is a choice from it
    Item m_item;
    int m_column;
    std::string m_initialText;
    bool m_cellWasEmpty;
    int m_rightLimit;
};

}  // namespace TreeList
