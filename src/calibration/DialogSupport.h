// What the calibration dialogs share: their size given in dialog units, and the pause of a step that
// keeps the window painted while the engineer waits, and can be cut short.
#pragma once

#include <QSize>

#include <chrono>

class QWidget;

namespace CalibrationDialogs {

// Dialog units of the widget's font: a quarter of its average character width across, an eighth of its
// height down.
QSize DialogUnits(const QWidget& widget, int width, int height);

// Waits `duration` with the windows painted, the timers running and the input delivered, so that a
// dialog whose step waits sees what the engineer does meanwhile (it decides what to take of it);
// EndStepWait ends the wait early.
void StepWait(std::chrono::milliseconds duration);
// Ends the innermost StepWait on this thread, if one runs.
void EndStepWait();

}  // namespace CalibrationDialogs
