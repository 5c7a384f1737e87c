/*
 * Runs one drop-down edit and funnels its possible ends into ReportEnd, which lets the first
 * through and drops the rest. A flag set when the list closes tells a choice from the open list
 * from a mere step by key or wheel, which also activates an item but must not end the edit. The
 * owner reads the text and the flags when editEnded arrives, so they are set before the report.
 */
#include "TreeListComboBox.h"

#include "InPlaceEditorKeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace TreeList {

CTreeListComboBox::CTreeListComboBox(QWidget* parent, Item item, int column, const std::string& cellText,
                                     int rightLimit)
    : QComboBox(parent),
      m_item(item),
      m_column(column),
      m_initialText(cellText.empty() ? std::string(" ") : cellText),
      m_cellWasEmpty(cellText.empty()),
      m_rightLimit(rightLimit) {
    setEditable(false);
    setMaxVisibleItems(10);
    addItem(QString::fromStdString(m_initialText));
    setCurrentIndex(0);
    // Connected after the first item is in place, so that making it current does not already
    // resize the box.
    connect(this, &QComboBox::activated, this, &CTreeListComboBox::OnActivated);
    connect(this, &QComboBox::currentIndexChanged, this, &CTreeListComboBox::GrowToText);
}

void CTreeListComboBox::AddListItem(const std::string& text) { addItem(QString::fromStdString(text)); }

std::string CTreeListComboBox::ChosenText() const {
    std::string text = currentText().toStdString();
    // A cell that really held a blank is not affected: m_cellWasEmpty is false and " " is
    // returned.
    if (m_cellWasEmpty && text == m_initialText) return {};
    return text;
}

void CTreeListComboBox::ReportEnd() {
    if (m_reported) return;
    // Set before the signal, because the owner's answer may take the focus away, and focusOutEvent
    // then reports again.
    m_reported = true;
    emit editEnded();
}

void CTreeListComboBox::showPopup() {
    m_chosenFromList = false;
    QComboBox::showPopup();
}

void CTreeListComboBox::hidePopup() {
    // Choosing an item closes the list first and activates the item right after.
    m_chosenFromList = true;
    QComboBox::hidePopup();
}

bool CTreeListComboBox::event(QEvent* event) {
    const auto endByTab = [this](bool backward) {
        m_tab = true;
        m_backTab = backward;
        ReportEnd();
    };
    return HandleEditorKeyEvent(event, true, endByTab) || QComboBox::event(event);
}

void CTreeListComboBox::keyPressEvent(QKeyEvent* event) {
    // Clears what an earlier closing of the list left behind; otherwise an arrow key that changes
    // the item would count as a choice and end the edit.
    m_chosenFromList = false;
    switch (event->key()) {
    case Qt::Key_Escape: {
        const int initial = findText(QString::fromStdString(m_initialText), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (initial >= 0) setCurrentIndex(initial);
        m_cancel = true;
        ReportEnd();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ReportEnd();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void CTreeListComboBox::wheelEvent(QWheelEvent* event) {
    m_chosenFromList = false;
    QComboBox::wheelEvent(event);
}

void CTreeListComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // A popup (the list, a context menu) takes the focus for a while; the edit goes on.
    if (event->reason() != Qt::PopupFocusReason && !QApplication::activePopupWidget()) ReportEnd();
}

void CTreeListComboBox::OnActivated() {
    if (m_chosenFromList) ReportEnd();
}

void CTreeListComboBox::GrowToText() {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize content(fontMetrics().horizontalAdvance(currentText()) + 5, fontMetrics().height());
    const int wanted = style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this).width();
    if (wanted <= width()) return;
    // Grows up to the limit and does not shrink: at x 100, 80 wide, with 250 wanted and a limit of
    // 300, the width becomes 200.
    resize(std::max(width(), std::min(wanted, m_rightLimit - x())), height());
}

}  // namespace TreeList
