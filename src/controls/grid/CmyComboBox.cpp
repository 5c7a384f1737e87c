#include "CmyComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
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
    if (event->type() == QEvent::Hide && watched == view()->window()) CloseLater();
    return QComboBox::eventFilter(watched, event);
}

void CmyComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // not the dialog's cancel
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
