// The progress controls: the sweeping block, start and stop as queued calls, and the style's busy bar.
#include "WidgetTestSupport.h"
#include "controls/menus/CFlyProgressCtrl.h"

#include <QtTest>

using namespace myClass;

namespace {

// The using-declaration makes the timer handler callable from the tests, so they can take steps
// one at a time and no result depends on when a real timer fires.
class SteppedProgress : public CFlyProgressCtrl {
public:
    using CFlyProgressCtrl::OnTimer;
};

}  // namespace

class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void blockSweepsAndStartsAgain();
    void stopResetsTheBar();
    void startAndStopArriveQueued();
    void blockLeavesTheEmptyBarBehind();
    void standardProgressBusyAndBack();
};

void ProgressTest::blockSweepsAndStartsAgain() {
    SteppedProgress bar;
    const int period = 50;
    bar.Prepare(20, &period, true);
    QVERIFY(bar.IsRunning());
    // Each step adds 2 to the position, while the value is capped at 100. Step 50 gives 100 for
    // both and step 60 gives 120 against 100: a block 20 wide has to travel past the end before
    // its tail is gone. The 61st step starts again from 0.
    for (int step = 1; step <= 60; ++step) {
        bar.OnTimer();
        QCOMPARE(bar.Position(), 2 * step);
        QCOMPARE(bar.value(), std::min(2 * step, 100));
    }
    bar.OnTimer();
    QCOMPARE(bar.Position(), 0);
    QCOMPARE(bar.value(), 0);
}

void ProgressTest::stopResetsTheBar() {
    SteppedProgress bar;
    const int period = 50;
    bar.Prepare(20, &period, true);
    for (int step = 0; step < 10; ++step) bar.OnTimer();
    bar.Stop();
    QVERIFY(!bar.IsRunning());
    QCOMPARE(bar.value(), 0);
    // A second stop on a bar already at rest must change nothing.
    bar.Stop();
    QVERIFY(!bar.IsRunning());
    QCOMPARE(bar.value(), 0);
    // Without the start flag (or without a period) Prepare leaves the bar still.
    bar.Prepare(20, &period, false);
    QVERIFY(!bar.IsRunning());
    bar.Prepare(20, nullptr, true);
    QVERIFY(!bar.IsRunning());
}

void ProgressTest::startAndStopArriveQueued() {
    CFlyProgressCtrl bar;
    bar.Prepare(20, nullptr, false);
    QVERIFY(QMetaObject::invokeMethod(&bar, "Start", Qt::QueuedConnection, Q_ARG(int, 10)));
    // A queued call is posted as an event, so the bar stays idle until QTRY_VERIFY runs the event
    // loop.
    QVERIFY(!bar.IsRunning());
    QTRY_VERIFY(bar.Position() > 0);
    QVERIFY(QMetaObject::invokeMethod(&bar, "Stop", Qt::QueuedConnection));
    QTRY_VERIFY(!bar.IsRunning());
    QCOMPARE(bar.value(), 0);
}

void ProgressTest::blockLeavesTheEmptyBarBehind() {
    SteppedProgress bar;
    bar.resize(200, 20);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.Prepare(20, nullptr, false);
    const QImage empty = bar.grab().toImage();
    bar.Start(100000);  // running, but every step below is taken by hand
    for (int step = 0; step < 25; ++step) bar.OnTimer();  // the block's front at 50 %, its tail at 30 %
    const QImage moving = bar.grab().toImage();
    const int middle = bar.height() / 2;
    // On a 200-pixel bar the tail at 30 % lies near x = 60 and the front at 50 % near x = 100. The
    // three strips keep a few pixels clear of both edges, so rounding there cannot fail the test.
    QCOMPARE(WidgetTest::DifferingPixels(empty, moving, QRect(3, middle, 54, 1)), 0);
    QVERIFY(WidgetTest::DifferingPixels(empty, moving, QRect(64, middle, 32, 1)) > 20);
    QCOMPARE(WidgetTest::DifferingPixels(empty, moving, QRect(104, middle, 90, 1)), 0);
}

void ProgressTest::standardProgressBusyAndBack() {
    CStandartProgress bar;
    bar.setValue(40);
    bar.Start(30);
    QVERIFY(bar.IsRunning());
    // Equal limits of 0 are how Qt shows a busy bar.
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 0);
    bar.Stop();
    // The repeated stop must not overwrite the restored range and value.
    bar.Stop();
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(bar.value(), 40);
    QVERIFY(dynamic_cast<CStandartProgress*>(std::unique_ptr<CFlyProgress>(CFlyProgress::CreateForSystem(nullptr)).get()));
}

QTEST_MAIN(ProgressTest)
#include "ProgressTest.moc"
