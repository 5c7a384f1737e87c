// The exchange dialog: calls from another thread arrive in order and only at their own dialog; the abort
// button, Enter and Escape ask without closing; a read of the device runs behind it from start to end.
#include "LibmodbusSlave.h"
#include "PtyPair.h"
#include "app/ExchangeDialog.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <clocale>
#include <thread>

using Dialogs::ExchangeDialog;
using Dialogs::ExchangeDialogHost;

namespace {

// What the dialog showed just before it closed.
struct Snapshot {
    QString title;
    QStringList lines;
    QString elapsed, counter;
    // Stays at -1 until Record() has seen a dialog close, which keeps "nothing recorded" apart
    // from a progress of 0.
    int value = -1, maximum = -1;
};

// The signal comes while the dialog still exists, the last moment at which its texts can be
// copied. The snapshot is held by reference, so it must still be alive at every close, and a later
// close overwrites it.
void Record(ExchangeDialogHost& host, Snapshot& snapshot) {
    QObject::connect(&host, &ExchangeDialogHost::closing, &host, [&snapshot](ExchangeDialog* dialog) {
        snapshot = {dialog->windowTitle(), dialog->LogLines(), dialog->ElapsedText(), dialog->CounterText(),
                    dialog->ProgressValue(), dialog->ProgressMaximum()};
    });
}

// The rest of the application's interface, for the test.
class TestUi : public Dialogs::ExchangeDialogUi {
public:
    // Answers OK without opening a window, so no box can stop an unattended run.
    int MessageBox(const std::string&, const std::string&, unsigned) override { return Mb::IdOk; }
    bool HasMainWindow() const override { return true; }
    bool IsMenuItemChecked(int) const override { return false; }
    void SetMenuItemChecked(int, bool) override {}
};

}  // namespace

// Run() opens a dialog and returns once it has been closed, so a test does its work from the
// "opened" call, either directly or through a thread or timer started there. What the dialog
// showed is gone by the time Run() returns, so the checks use the copy made by Record().
class ExchangeDialogTest : public QObject {
    Q_OBJECT

private slots:
    void callsFromAnotherThreadArriveInOrder() {
        ExchangeDialogHost host;
        Snapshot shown;
        Record(host, shown);
        // Declared outside the call that starts it, so that it can be joined after Run() has
        // returned.
        std::thread worker;
        UserInterface::ExchangeDialogCalls calls;
        calls.opened = [&] {
            worker = std::thread([&host] {
                UserInterface::ExchangeDialogState start;
                // The total is given once. The later updates leave it out, and the maximum is
                // still 7 at the end, so an update changes only the fields that were set.
                start.total = 7;
                start.position = 0;
                host.Update(start);
                for (int i = 1; i <= 7; ++i) {
                    host.AddLine("строка " + std::to_string(i), i % 5 == 0);
                    UserInterface::ExchangeDialogState state;
                    state.elapsed = "00:00:01";
                    state.counter = std::to_string(i) + " из 7";
                    state.position = i;
                    host.Update(state);
                }
                // Asked for last. As the calls keep their order, the snapshot taken at the close
                // must already hold all seven lines and the final counter.
                host.Close();
            });
        };
        QVERIFY(host.Run(1, "Идет чтение параметров из прибора", calls));
        // The thread may still be leaving Close() when Run() returns. It must be joined before the
        // locals it uses go, and destroying a joinable std::thread would end the program.
        worker.join();
        QCOMPARE(shown.title, QStringLiteral("Идет чтение параметров из прибора"));
        QCOMPARE(shown.lines.size(), 7);
        QCOMPARE(shown.lines.first(), QStringLiteral("строка 1"));
        QCOMPARE(shown.lines.last(), QStringLiteral("строка 7"));
        QCOMPARE(shown.counter, QStringLiteral("7 из 7"));
        QCOMPARE(shown.elapsed, QStringLiteral("00:00:01"));
        QCOMPARE(shown.value, 7);
        QCOMPARE(shown.maximum, 7);
        QCOMPARE(host.Current(), nullptr);
    }

    // The button, Enter, Escape and the close button only ask; the operation closes the dialog.
    void abortAsksWithoutClosing() {
        // Every way gets a host and a dialog of its own, so the expected count of aborts is 1 each
        // time.
        const std::function<void(ExchangeDialog&)> presses[] = {
            [](ExchangeDialog& d) { QTest::mouseClick(d.AbortButton(), Qt::LeftButton); },
            [](ExchangeDialog& d) { QTest::keyClick(&d, Qt::Key_Return); },
            [](ExchangeDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
            [](ExchangeDialog& d) { d.close(); },
        };
        for (const auto& press : presses) {
            ExchangeDialogHost host;
            int aborts = 0;
            bool openAfterAbort = false;
            UserInterface::ExchangeDialogCalls calls;
            calls.opened = [&] {
                QVERIFY(host.Current());
                host.Current()->show();
                press(*host.Current());
                // Still open after the request: the operation's end closes it.
                QTimer::singleShot(20, &host, [&] {
                    // Read 20 ms after the press, with the event loop running, so a dialog that
                    // closed itself would be gone by now. The locals captured here are still alive
                    // because Run() waits for the Close() below.
                    openAfterAbort = host.Current() && host.Current()->isVisible();
                    host.Close();
                });
            };
            calls.abort = [&] { ++aborts; };
            QVERIFY(host.Run(6, "", calls));
            // Exactly one request for one press: a key must not reach the handler twice, through
            // the button and the dialog.
            QCOMPARE(aborts, 1);
            QVERIFY(openAfterAbort);
        }
    }

    // A call made while no dialog was open, or for a dialog that has closed, reaches no later dialog.
    void lateCallsAreDropped() {
        ExchangeDialogHost host;
        Snapshot shown;
        Record(host, shown);
        // No dialog is open yet. If these two calls were kept, the next dialog would show "before"
        // and be closed at once.
        host.AddLine("before", true);
        host.Close();
        UserInterface::ExchangeDialogCalls calls;
        calls.opened = [&] {
            host.AddLine("during", false);
            host.Close();
            // Comes after the close request but before Run() returns, so it belongs to a dialog
            // that is on its way out.
            host.AddLine("after the close", false);
        };
        QVERIFY(host.Run(1, "", calls));
        QCOMPARE(shown.lines, QStringList{QStringLiteral("during")});
        // The queued "after the close" is processed now, with no dialog: nothing happens.
        QCoreApplication::processEvents();
        // Emptied so that the last check sees what the second dialog showed and not what the first
        // one left.
        shown = {};
        calls.opened = [&] { host.Close(); };
        QVERIFY(host.Run(1, "", calls));
        QVERIFY(shown.lines.isEmpty());
    }

    // A read of a small branch through the device link, its exchange thread and the dialog.
    void readBehindTheDialog() {
        // The slave answers on the master end of the pseudo-terminal and the device opens the
        // other end by its path, so the real port code runs without hardware.
        PtyPair pty;
        QVERIFY(pty.IsValid());
        LibmodbusSlave slave(pty.Master());
        QVERIFY(slave.IsValid());
        slave.Set(0x0004, {16});
        slave.Set(0x0030, {5});

        TestUi ui;
        Snapshot shown;
        Record(ui.Host(), shown);
        // The device finds its interface through the application context. The pointer is taken
        // back before the test ends, since ui is a local.
        AppContext::Instance().SetUi(&ui);
        {
            // The inner block destroys the device while the interface is still set.
            Device device;
            device.m_port.m_portName = pty.SlavePath();
            device.m_port.m_baudRate = 115200;
            device.m_port.m_autoConverter = 1;
            device.m_port.m_address = 16;
            QCOMPARE(device.m_port.Open(), 0);
            device.m_closingPauseMs = 0;
            QVERIFY(device.StartTransmitThread());

            DescBranch branch("Прибор", 1, 1, 0, 0);
            for (const char* name : {"0x0004", "0x0030"}) {
                auto p = std::make_unique<Parameter>(name);
                p->m_type = "int";
                p->m_registerCount = 1;
                branch.m_parameters.push_back(std::move(p));
            }
            // The read, its thread and the dialog have finished when this returns, and the dialog
            // closes without a press.
            QVERIFY(device.ReadBranch(&branch));
            // The threads are stopped before the values are looked at and before the device is
            // destroyed.
            device.StopThreads();
            QCOMPARE(branch.m_parameters[0]->m_value, std::string("16"));
            QCOMPARE(branch.m_parameters[1]->m_value, std::string("5"));
        }
        AppContext::Instance().SetUi(nullptr);
        QCOMPARE(shown.title, QStringLiteral("Идет чтение параметров из прибора"));
        // One line for the branch, one for each parameter in branch order, an empty line and the
        // closing message.
        const QStringList expected{QStringLiteral("Читаем ветвь 'Прибор'"), QStringLiteral("  Чтение: 0x0004 = 16"),
                                   QStringLiteral("  Чтение: 0x0030 = 5"), QString(),
                                   QStringLiteral("Задание выполнено. Окно будет закрыто автоматически.")};
        QCOMPARE(shown.lines, expected);
        QCOMPARE(shown.counter, QStringLiteral("2 из 2"));
        QCOMPARE(shown.value, 2);
        QCOMPARE(shown.maximum, 2);
        // Holds as long as the whole read takes less than a second.
        QCOMPARE(shown.elapsed, QStringLiteral("00:00:00"));
    }
};

// Written out instead of using QTEST_MAIN so that the locale is set from the environment before
// the application object is built.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    ExchangeDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExchangeDialogTest.moc"
