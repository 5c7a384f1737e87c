// Pictures of windows for a person to look at, as <build>/screenshots/<name>.png. The functions that exist
// for their pictures run in test entries of their own (label `screenshot`, with ZEF_SCREENSHOTS set), so
// that the suite's count says nothing about pictures; elsewhere they skip. A picture that is not written
// fails the test that took it, wherever it is taken.
#pragma once

#include <QString>
#include <QtTest>

class QPixmap;
class QWidget;

namespace Screenshot {

// Whether this run is a screenshot entry.
bool Wanted();

// Where the pictures go.
QString Folder();

// Saves the widget's picture, after ZEF_HOLD_SCREENSHOT_MS (when set) with the event loop running, so that
// a person may look at it on a real display. Fails the test when the file is not written or the picture
// shows nothing (one colour all over).
void Save(QWidget& widget, const QString& name);

// Saves a picture taken otherwise (the screen of a real display), with the same checks.
void Save(const QPixmap& picture, const QString& name);

}  // namespace Screenshot

// The first line of a function that exists for its pictures.
#define SCREENSHOT_FUNCTION()                                                              \
    do {                                                                                   \
        if (!Screenshot::Wanted()) QSKIP("pictures are taken by the screenshot entry");    \
    } while (false)
