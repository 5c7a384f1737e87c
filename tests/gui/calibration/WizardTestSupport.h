// What the wizards' widget tests share: clicks that a person could make, the texts of buttons and fields,
// and a waiting that lets the event loop run until the polling thread's readings have been handled.
#pragma once

#include "calibration/wizard/CmySheet.h"
#include "../QTestStrings.h"
#include "Screenshot.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <string>

namespace WizardTest {

using Button = CmySheet::Button;

// A click on a button that is shown and enabled, as a person could make it.
inline void Click(QPushButton* button) {
    QVERIFY2(button->isVisibleTo(button->window()), qPrintable(button->text()));
    QVERIFY2(button->isEnabled(), qPrintable(button->text()));
    QTest::mouseClick(button, Qt::LeftButton);
}

inline std::string Text(const QPushButton* button) { return button->text().toStdString(); }

// A text of the program as a multi-line field shows it.
inline std::string Shown(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString();
}

inline bool Shows(const CmySheet& sheet, Button button) {
    const QPushButton* b = sheet.ButtonOf(button);
    return b->isVisibleTo(&sheet) && b->isEnabled();
}

}  // namespace WizardTest
