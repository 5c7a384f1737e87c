#include "DialogSupport.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace CalibrationDialogs {

QSize DialogUnits(const QWidget& widget, int width, int height) {
    const QFontMetrics metrics = widget.fontMetrics();
    // Multiplying before the integer division loses only the last fraction: 10 units at an average
    // width of 7 give 70 / 4 = 17 pixels.
    return {width * metrics.averageCharWidth() / 4, height * metrics.height() / 8};
}

namespace {

thread_local QEventLoop* t_stepWait = nullptr;

}  // namespace

void StepWait(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    QEventLoop* const outer = std::exchange(t_stepWait, &loop);
    loop.exec();
    t_stepWait = outer;
}

void EndStepWait() {
    if (t_stepWait) t_stepWait->quit();
}

}  // namespace CalibrationDialogs
