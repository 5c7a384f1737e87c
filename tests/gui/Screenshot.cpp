/*
 * Checks a picture before writing it and the file afterwards, and fails the running test at the
 * first step that goes wrong. The widget form grabs the window and hands the result to the pixmap
 * form.
 */
#include "Screenshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace Screenshot {

namespace {

// The first pixel is the yardstick: a single one that differs is enough.
bool ShowsSomething(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

}  // namespace

bool Wanted() { return qEnvironmentVariableIsSet("ZEF_SCREENSHOTS"); }

QString Folder() { return QStringLiteral(ZEF_SCREENSHOT_DIR); }

void Save(QWidget& widget, const QString& name) {
    if (const int hold = qEnvironmentVariableIntValue("ZEF_HOLD_SCREENSHOT_MS"); hold > 0) QTest::qWait(hold);
    Save(widget.grab(), name);
}

void Save(const QPixmap& picture, const QString& name) {
    const QString path = Folder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // QVERIFY2 returns from this function only; the caller goes on after a failure.
    QVERIFY2(ShowsSomething(picture.toImage()), qPrintable(path + QStringLiteral(": the picture shows nothing")));
    QVERIFY2(QDir().mkpath(Folder()), qPrintable(Folder() + QStringLiteral(": cannot be made")));
    // An older picture of the same name must not stand in for this one when saving fails.
    QFile::remove(path);
    QVERIFY2(picture.save(path), qPrintable(path + QStringLiteral(": not written")));
    QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path + QStringLiteral(": empty")));
}

}  // namespace Screenshot
