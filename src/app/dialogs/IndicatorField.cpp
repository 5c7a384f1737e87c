/*
 * Keeps one side's indicator texts under a mutex, so that one thread can set a text while another
 * reads it, and passes redraw requests on to the observer. Storing a text does not repaint the
 * cell; the caller asks for that separately.
 */
#include "IndicatorField.h"

namespace IoState {

IndicatorField::IndicatorField(Side side, int count, IoStateObserver& observer, std::vector<Parameter*> inputRows)
    : m_side(side),
      m_observer(observer),
      m_texts(static_cast<std::size_t>(count > 0 ? count : 0)),
      m_inputRows(std::move(inputRows)) {}

Parameter* IndicatorField::InputRowParameter(int row) const {
    return row >= 0 && row < InputRowCount() ? m_inputRows[static_cast<std::size_t>(row)] : nullptr;
}

std::string IndicatorField::IndicatorText(int indicator) const {
    // Checked before locking: the number of texts is fixed at construction, and only their
    // contents change.
    if (!Exists(indicator)) return {};
    std::lock_guard hold(m_lock);
    return m_texts[static_cast<std::size_t>(indicator)];
}

void IndicatorField::SetIndicatorText(int indicator, const std::string& text) {
    if (!Exists(indicator)) return;
    std::lock_guard hold(m_lock);
    m_texts[static_cast<std::size_t>(indicator)] = text;
}

void IndicatorField::RedrawIndicator(int indicator) {
    if (Exists(indicator)) m_observer.RepaintIndicator(m_side, indicator);
}

}  // namespace IoState
