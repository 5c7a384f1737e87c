#include "CmyEdit.h"

#include "CRangeHint.h"
#include "CellObjectAdapter.h"
#include "model/Text.h"

#include <QHelpEvent>
#include <QKeyEvent>

namespace myClass {

CmyEdit::CmyEdit(QWidget* owner, QWidget* parent) : QLineEdit(parent), m_owner(owner) {
    // The hint shows also while the dialog is not the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

CmyEdit::~CmyEdit() { delete m_hint; }

bool CmyEdit::Create(const QRect& rect, const CellEditInfo* info, bool showHint) {
    setGeometry(rect);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_commit = true;
    if (showHint) ShowRangeHint(info);
    return true;
}

std::string CmyEdit::RangeHintTitle(const CellEditInfo& info) {
    return Text::Format("%s (%s)", info.comment.c_str(), info.name.c_str());
}

std::string CmyEdit::RangeHintText(const CellEditInfo& info) {
    if (Text::EqualsNoCase(info.type, "float"))
        return Text::Format("Значение параметра должно быть вещественного типа, от %.3f до %.3f.", info.min, info.max);
    return Text::Format("Значение параметра должно быть целого типа, от %.0f до %.0f.", info.min, info.max);
}

void CmyEdit::ShowRangeHint(const CellEditInfo* info) {
    if (!info) return;
    delete m_hint;
    m_hint = new CRangeHint(QString::fromStdString(RangeHintTitle(*info)), QString::fromStdString(RangeHintText(*info)),
                            this);
}

bool CmyEdit::event(QEvent* event) {
    if (m_hint) {
        if (event->type() == QEvent::ToolTip) {
            m_hint->Popup(static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::Leave) m_hint->hide();
    }
    return QLineEdit::event(event);
}

void CmyEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Leave(true);
            event->accept();  // not the dialog's default button
            return;
        case Qt::Key_Escape:
            Leave(false);
            event->accept();  // not the dialog's cancel
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void CmyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu or another popup of the box itself does not end the edit.
    if (event->reason() != Qt::PopupFocusReason) emit endEdit();
}

void CmyEdit::Leave(bool commit) {
    m_commit = commit;
    // The focus may not move while the window is inactive, so the end is reported here and not left to the
    // focus change; the grid ignores the second report.
    emit endEdit();
    if (m_owner) m_owner->setFocus(Qt::OtherFocusReason);
}

}  // namespace myClass
