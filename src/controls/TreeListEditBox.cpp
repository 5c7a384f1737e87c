/*
 * Turns Enter, Esc, Tab and loss of focus into flags and a single editEnded signal. The box never
 * closes itself: whoever listens reads the flags and the text. Each flag is set before ReportEnd
 * runs, so a directly connected slot already sees how the edit ended.
 */
#include "TreeListEditBox.h"

#include "InPlaceEditorKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace TreeList {

CTreeListEditBox::CTreeListEditBox(QWidget* parent, Item item, int column, const std::string& initialText,
                                   Qt::Alignment alignment, int rightLimit)
    : QLineEdit(parent), m_item(item), m_column(column), m_rightLimit(rightLimit) {
    setAlignment(alignment | Qt::AlignVCenter);
    setText(QString::fromStdString(initialText));
    selectAll();
    // textEdited fires for typing but not for setText, so filling in the initial text resizes
    // nothing.
    connect(this, &QLineEdit::textEdited, this, &CTreeListEditBox::GrowToText);
}

void CTreeListEditBox::ReportEnd() {
    if (m_reported) return;
    // Set before the emit, so a focus loss caused by the slot cannot report a second end.
    m_reported = true;
    emit editEnded();
}

bool CTreeListEditBox::event(QEvent* event) {
    const auto endByTab = [this](bool backward) {
        m_tab = true;
        m_backTab = backward;
        ReportEnd();
    };
    return HandleEditorKeyEvent(event, false, endByTab) || QLineEdit::event(event);
}

void CTreeListEditBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ReportEnd();
        return;
    case Qt::Key_Escape:
        m_cancel = true;
        ReportEnd();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CTreeListEditBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the list, a context menu) takes the focus for a while; the edit goes on.
    if (event->reason() != Qt::PopupFocusReason && !QApplication::activePopupWidget()) ReportEnd();
}

void CTreeListEditBox::GrowToText() {
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5 + 2 * 4;  // text, slack and the frame
    if (wanted <= width()) return;
    // With x 100 and a limit of 250, a wanted width of 180 becomes 150; the outer max keeps the
    // box from shrinking.
    resize(std::max(width(), std::min(wanted, m_rightLimit - x())), height());
}

}  // namespace TreeList
