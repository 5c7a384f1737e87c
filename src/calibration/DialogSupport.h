// What the calibration dialogs share: their size given in dialog units, and the pause of a step that
// keeps the window painted while the engineer waits.
#pragma once

#include <QSize>

#include <chrono>

class QWidget;

namespace CalibrationDialogs {

// Dialog units of the widget's font: a quarter of its average character width across, an eighth of its
// height down.
QSize DialogUnits(const QWidget& widget, int width, int height);

// Waits `duration` with the window still painted and the timers running, but no click or key taken:
// a step that waits is not to be interrupted.
void PaintedWait(std::chrono::milliseconds duration);

}  // namespace CalibrationDialogs
