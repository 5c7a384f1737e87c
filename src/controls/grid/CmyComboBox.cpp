#include "CmyComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace myClass {

CmyComboBox::CmyComboBox(QWidget* owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setEditable(false);
}

void CmyComboBox::showPopup() {
    QComboBox::showPopup();
    // However the list closes (Escape, a click outside it, a choice), the box goes with it; a choice has
    // been handed on by then.
    if (QWidget* list = view()->window(); list && list != window()) list->installEventFilter(this);
}

bool CmyComboBox::eventFilter(QObject* watched, QEvent* event) {
    // A typable box stays a field when its list closes.
    if (event->type() == QEvent::Hide && watched == view()->window() && !m_typable) CloseLater();
    return QComboBox::eventFilter(watched, event);
}

void CmyComboBox::MakeTypable(const QString& text) {
    m_typable = true;
    m_startText = text;
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The list's own completion would finish a path being typed with another one.
    setCompleter(nullptr);
    setCurrentIndex(findText(text, Qt::MatchExactly));
    setEditText(text);
    lineEdit()->selectAll();
    // Paths are longer than the cell: the list shows them whole.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + 4);
}

void CmyComboBox::HandOnTyped() {
    if (m_handedOn) return;
    m_handedOn = true;
    emit typed(currentText());
}

void CmyComboBox::keyPressEvent(QKeyEvent* event) {
    if (m_typable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible()) {
        event->accept();  // not the dialog's default button
        HandOnTyped();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // not the dialog's cancel
        m_handedOn = true;  // whatever was typed is dropped: the focus going back is no leave
        if (hasFocus() && m_owner) m_owner->setFocus(Qt::OtherFocusReason);
        close();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CmyComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the list takes the focus with a popup reason, and then the list's view takes it over: neither
    // is a leave. While the list is open its closing ends the edit (eventFilter).
    if (event->reason() == Qt::PopupFocusReason || view()->window()->isVisible()) return;
    if (m_typable && currentText() != m_startText) {
        HandOnTyped();
        return;
    }
    CloseLater();
}

void CmyComboBox::CloseLater() {
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        if (hasFocus() && m_owner) m_owner->setFocus(Qt::OtherFocusReason);
        close();
    });
}

}  // namespace myClass
