/*
 * Sets up a frameless label in the tooltip colours, fits it to the new text before placing and
 * showing it, and hides it on a click before passing the press on.
 */
#include "TreeToolTipCtrl.h"

#include <QMouseEvent>

namespace TreeList {

CTreeToolTipCtrl::CTreeToolTipCtrl(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
}

void CTreeToolTipCtrl::ShowAt(const QPoint& globalTopLeft, const QString& text) {
    setText(text);
    adjustSize();
    move(globalTopLeft);
    show();
}

void CTreeToolTipCtrl::mousePressEvent(QMouseEvent* event) {
    hide();
    QLabel::mousePressEvent(event);
}

}  // namespace TreeList
