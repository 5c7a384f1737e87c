/*
 * Gives the busy bars a base that does nothing and a kind that borrows the style's animation:
 * Start saves range and value and then empties the range, Stop puts them back.
 */
#include "CFlyProgress.h"

namespace myClass {

CFlyProgress::CFlyProgress(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

CFlyProgress* CFlyProgress::CreateForSystem(QWidget* parent) { return new CStandartProgress(parent); }

void CFlyProgress::Prepare(int, const int*, bool) {}

void CFlyProgress::Draw(QPainter&) {}

void CFlyProgress::Start(int) {}

void CFlyProgress::Stop() {}

CStandartProgress::CStandartProgress(QWidget* parent) : CFlyProgress(parent) {}

void CStandartProgress::Start(int) {
    // A second Start would save the busy range 0 to 0 as the one to restore.
    if (m_running) return;
    m_minimum = minimum();
    m_maximum = maximum();
    // Saved because setRange resets a value that falls outside the new range.
    m_value = value();
    m_running = true;
    setRange(0, 0);  // the busy animation
}

void CStandartProgress::Stop() {
    if (!m_running) return;
    m_running = false;
    setRange(m_minimum, m_maximum);
    setValue(m_value);
}

}  // namespace myClass
