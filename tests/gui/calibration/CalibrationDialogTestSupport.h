// What the calibration dialogs' tests share: texts in QCOMPARE's messages, and acting on the next modal
// dialog.
#pragma once

#include "../QTestStrings.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

// Runs `act` on the next modal window of that class that comes up on this thread's event loop; deleting
// the returned timer gives up.
template <typename Dialog>
QTimer* OnNextModal(std::function<void(Dialog&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
    return timer;
}
