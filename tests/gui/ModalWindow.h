// Answering the windows the program opens modally, whose loops run inside the call that opened them: a
// check that fails while such a window is up must close it, or the call never returns and the test hangs
// until its watchdog or time-out instead of ending at once.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

// Closes a modal window whatever it asks: its loop ends, and what opened it goes on.
inline void CloseModal(QWidget& window) {
    if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->done(QDialog::Rejected);
    else window.close();
}

// Runs `act` on the next modal window of that class that comes up on this thread's event loop, and closes
// the window when a check in `act` failed. Deleting the returned timer before then gives up.
template <typename Dialog>
QTimer* OnNextModal(std::function<void(Dialog&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QPointer<QWidget> window(dialog);
        act(*dialog);
        if (window && window->isVisible() && QTest::currentTestFailed()) CloseModal(*window);
    });
    timer->start();
    return timer;
}
