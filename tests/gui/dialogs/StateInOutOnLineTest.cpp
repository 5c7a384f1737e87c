// The input/output-state dialog of the combined module QVC-01 on a real device link: a libmodbus slave on a
// pseudo-terminal that takes a second over each answer. The window stays alive while the worker's reads
// are on the line: a counter's reset or an edited output is taken at once and reaches the line after the
// read on it, and the dialog's thread never waits for the worker in between.
#include "IoModule.h"
#include "LibmodbusSlave.h"
#include "PortOnPty.h"
#include "dialogs/FakeIoState.h"
#include "fakes/RecordingUserInterface.h"

#include "app/dialogs/CStateInOutDlg.h"
#include "app/dialogs/CStateTableCtrl.h"
#include "controls/grid/CmyEdit.h"
#include "devices/modules/OutputModules.h"
#include "link/Device.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace IoStateFakes;

namespace {

constexpr int kAnswerDelayMs = 1000;
constexpr int kPatienceMs = 10000;
// Far below what one slow answer takes; a window frozen for an exchange misses it by seconds.
constexpr int kResponsiveMs = 250;

QPoint CellCentre(const myClass::CTableCtrl& grid, int row, int column) {
    return grid.visualRect(grid.model()->index(row, column)).center();
}

// How long the dialog's thread went without taking its events, at most, while it was watched.
class Heartbeat {
public:
    Heartbeat() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_since.isValid()) m_longest = std::max(m_longest, m_since.restart());
        });
        m_timer.start(10);
        m_since.start();
    }
    qint64 Longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

}  // namespace

class StateInOutOnLineTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_ui = std::make_unique<ScopedUserInterface>(); }
    void cleanup() { m_ui.reset(); }

    void aWriteDuringASlowReadLeavesTheWindowAlive_data();
    void aWriteDuringASlowReadLeavesTheWindowAlive();

private:
    std::unique_ptr<ScopedUserInterface> m_ui;
};

void StateInOutOnLineTest::aWriteDuringASlowReadLeavesTheWindowAlive_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("written");  // the value the slave is asked to write
    QTest::newRow("Сброс") << "reset" << 0;
    QTest::newRow("an edited output") << "edit" << 1;
}

void StateInOutOnLineTest::aWriteDuringASlowReadLeavesTheWindowAlive() {
    QFETCH(QString, action);
    QFETCH(int, written);
    PtyPair pty;
    LibmodbusSlave slave(pty.Master());
    QVERIFY(pty.IsValid() && slave.IsValid());
    slave.Set(0, {7});
    slave.SetAnswerDelayMs(kAnswerDelayMs);
    Device device;
    QVERIFY(OpenPortOnPty(device, pty, 2 * kAnswerDelayMs));

    IoModuleDocument document(3, 2);
    BaseDevice::CQVC01 model(&document);
    ScopedModel current(&model);
    CStateInOutDlg dialog(model, device);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // A read is on the line, and the slave takes its time over it.
    QTRY_VERIFY_WITH_TIMEOUT(slave.RequestCount() >= 1, kPatienceMs);
    Heartbeat heartbeat;

    const auto isTheWrite = [&] {
        const auto requests = slave.Requests();
        return std::any_of(requests.begin(), requests.end(), [&](const LibmodbusSlave::Request& r) {
            return r.function == 6 && r.values == std::vector<std::uint16_t>{static_cast<std::uint16_t>(written)};
        });
    };
    QElapsedTimer taking;
    taking.start();
    if (action == "reset") {
        auto* grid = dialog.InputsGrid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 0, 2));
    } else {
        auto* grid = dialog.OutputsGrid();
        const QPoint at = CellCentre(*grid, 0, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(grid->GetEditBox());
        grid->GetEditBox()->setText("1");
        QTest::keyClick(grid->GetEditBox(), Qt::Key_Return);
    }
    QVERIFY2(taking.elapsed() < kResponsiveMs, qPrintable(QString::number(taking.elapsed())));
    // The write follows the read that was on the line.
    QTRY_VERIFY_WITH_TIMEOUT(isTheWrite(), 4 * kAnswerDelayMs);
    if (action == "edit") QTRY_COMPARE(dialog.OutputsGrid()->GetItemText(0, 0), std::string("1"));
    QVERIFY2(m_ui->ui.boxes.empty(), m_ui->ui.boxes.empty() ? "" : m_ui->ui.boxes[0].text.c_str());
    QVERIFY2(heartbeat.Longest() < kResponsiveMs, qPrintable(QString::number(heartbeat.Longest())));

    dialog.reject();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), kPatienceMs);
    QVERIFY2(heartbeat.Longest() < kResponsiveMs, qPrintable(QString::number(heartbeat.Longest())));
}

QTEST_MAIN(StateInOutOnLineTest)
#include "StateInOutOnLineTest.moc"
