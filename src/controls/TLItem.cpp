/*
 * Keeps a row's column texts in a vector that grows on demand, and two editor flags of which at
 * most one is set at a time.
 */
#include "TLItem.h"

namespace TreeList {

const std::string& CTLItem::GetText(int column) const {
    static const std::string empty;
    return column >= 0 && column < TextCount() ? m_texts[column] : empty;
}

void CTLItem::SetText(int column, const std::string& text) {
    if (column < 0) return;
    if (column >= TextCount()) m_texts.resize(column + 1);
    m_texts[column] = text;
}

void CTLItem::SetEditBox(bool on) {
    m_editBox = on;
    if (on) m_dropDown = false;
}

void CTLItem::SetDropDown(bool on) {
    m_dropDown = on;
    if (on) m_editBox = false;
}

}  // namespace TreeList
