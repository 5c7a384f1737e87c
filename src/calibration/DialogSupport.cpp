/*
 * Sizes dialogs from their font and pauses a step in a local event loop.
 */
#include "DialogSupport.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

namespace CalibrationDialogs {

QSize DialogUnits(const QWidget& widget, int width, int height) {
    const QFontMetrics metrics = widget.fontMetrics();
    // Multiplying before the integer division loses only the last fraction: 10 units at an average
    // width of 7 give 70 / 4 = 17 pixels.
    return {width * metrics.averageCharWidth() / 4, height * metrics.height() / 8};
}

void PaintedWait(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace CalibrationDialogs
