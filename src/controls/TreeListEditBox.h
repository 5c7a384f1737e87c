// The in-place edit box of the tree-list control. It reports the end of its edit exactly once, however the
// edit ends (Enter, Esc, Tab, loss of focus, or the control asking it to); after that it only waits to be
// closed.
#pragma once

#include "model/TreeRows.h"

#include <QLineEdit>

#include <string>

namespace TreeList {

class CTreeListEditBox : public QLineEdit {
    Q_OBJECT

public:
    // `rightLimit`: the box never grows past this x (in its parent's coordinates).
    CTreeListEditBox(QWidget* parent, Item item, int column, const std::string& initialText,
                     Qt::Alignment alignment, int rightLimit);

    Item GetItem() const { return m_item; }
    int GetColumn() const { return m_column; }
    bool Cancelled() const { return m_cancel; }
    bool EndedByTab() const { return m_tab; }
    bool EndedByBacktab() const { return m_backTab; }

    // Reports the end now unless it was reported already.
    void ReportEnd();

signals:
    void editEnded();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void GrowToText();

    bool m_tab = false;
    bool m_backTab = false;  // Shift+Tab
    bool m_cancel = false;
    bool m_reported = false;
    Item m_item;
    int m_column;
    int m_rightLimit;
};

}  // namespace TreeList
