#include "TreeListEditBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace TreeList {

CTreeListEditBox::CTreeListEditBox(QWidget* parent, Item item, int column, const std::string& initialText,
                                   Qt::Alignment alignment, int rightLimit)
    : QLineEdit(parent), m_item(item), m_column(column), m_initialText(initialText), m_rightLimit(rightLimit) {
    setAlignment(alignment | Qt::AlignVCenter);
    setText(QString::fromStdString(initialText));
    selectAll();
    connect(this, &QLineEdit::textEdited, this, &CTreeListEditBox::GrowToText);
}

void CTreeListEditBox::ReportEnd() {
    if (m_reported) return;
    m_reported = true;
    emit editEnded();
}

bool CTreeListEditBox::event(QEvent* event) {
    // Tab, Enter, Esc, Delete and Ctrl chords belong to the box: neither focus navigation nor the window's
    // shortcuts may take them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
        case Qt::Key_Escape: case Qt::Key_Delete:
            event->accept();
            return true;
        default:
            if (key->modifiers() & Qt::ControlModifier) {
                event->accept();
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            m_tab = true;
            ReportEnd();
            return true;
        }
    }
    return QLineEdit::event(event);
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
    resize(std::max(width(), std::min(wanted, m_rightLimit - x())), height());
}

}  // namespace TreeList
