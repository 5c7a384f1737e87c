// The tare-weight dialog on a strain-gauge module's trees and a device that answers each weight: one
// channel without the channel list, four with it, the weight polled into the field, "Да" that takes the
// tare and closes, a failed write that keeps the dialog and its polling, and a picture.
#include "CalibrationDialogTestSupport.h"
#include "Screenshot.h"
#include "fakes/RecordingParameterLink.h"
#include "fakes/RecordingUserInterface.h"
#include "fakes/TareDocument.h"

#include "calibration/tare/CWeightSGDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using Strings = std::vector<std::string>;

// An upper limit for waits on the polled weight, not a fixed delay: each wait ends as soon as its
// condition holds.
constexpr int kPatienceMs = 5000;
// Raw device answers for a weight. The tests expect the first in the field as 12.346 and the
// second as 2.500, so the two channels can be told apart.
const std::vector<std::uint8_t> k12_34567{0x41, 0x45, 0x87, 0xDD};
const std::vector<std::uint8_t> k2_5{0x40, 0x20, 0x00, 0x00};

// Matches whole lines: "r Rd.fF:2" does not count as "r Rd.fF".
long Count(const Strings& log, const std::string& line) { return std::count(log.begin(), log.end(), line); }

}  // namespace

// Each test gets a new document and user interface, while the link is one member that lives
// through all of them.
class TareWeightDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_ui = std::make_unique<ScopedUserInterface>();
        m_document = std::make_unique<TareDocument>(ZEF_CALIBRATION_FIXTURES "/tare-weight.tree");
        QVERIFY(m_document->Loaded());
        // The link outlasts a single test, so the log and the failures of the previous one are
        // dropped here. Otherwise the refused write of one test would also fail the next.
        m_link.log.clear();
        m_link.failing.clear();
        m_link.device["Rd.fF"].answer = k12_34567;
        // Indexes count from zero: ":2" is the channel the list shows as "3".
        m_link.device["Rd.fF:2"].answer = k2_5;
    }
    void cleanup() {
        // Taken down in the reverse order of init, so the user interface is still there while the
        // document goes.
        m_document.reset();
        m_ui.reset();
    }

    void oneChannelPollsAndTakesTheTare();
    void fourChannelsTakeTheChosenOne();
    void aFailedWriteKeepsTheDialogAndItsPolling();
    void screenshot();

private:
    RecordingUserInterface& Ui() { return m_ui->ui; }
    std::unique_ptr<ScopedUserInterface> m_ui;
    std::unique_ptr<TareDocument> m_document;
    RecordingParameterLink m_link;
};

void TareWeightDialogTest::oneChannelPollsAndTakesTheTare() {
    // The last argument says whether the module has four channels. With false, the list and its
    // caption exist but stay hidden.
    CWeightSGDlg dialog(*m_document, m_link, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Измерение веса тары"));
    QVERIFY(!dialog.ChannelList()->isVisible());
    QVERIFY(!dialog.ChannelCaption()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.WeightField()->text(), QString("12.346"), kPatienceMs);
    // Polled again and again, one read after the other.
    QTRY_VERIFY_WITH_TIMEOUT(Count(m_link.log, "r Rd.fF") >= 3, kPatienceMs);

    QTest::mouseClick(dialog.YesButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The three reads waited for above make sure the log has two lines to take. That the write and
    // the read after it are the last lines also shows that no poll slipped in behind them.
    const Strings tail(m_link.log.end() - 2, m_link.log.end());
    // With one channel the write has no index, while the tare is read back with index 0.
    QCOMPARE(tail, (Strings{"w U.Wgh =", "r p.wgh:0"}));
    QCOMPARE(m_document->initCommands, 1);
    QVERIFY(Ui().boxes.empty());
}

void TareWeightDialogTest::fourChannelsTakeTheChosenOne() {
    CWeightSGDlg dialog(*m_document, m_link, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.ChannelList()->isVisible());
    QCOMPARE(dialog.ChannelList()->count(), 4);
    QCOMPARE(dialog.ChannelList()->currentText(), QString("1"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.WeightField()->text(), QString("12.346"), kPatienceMs);
    dialog.ChannelList()->setFocus();
    // Two steps down lead from "1" to "3", entry 2. The field then has to change from 12.346 to
    // 2.500, which shows that the polling follows the choice.
    QTest::keyClick(dialog.ChannelList(), Qt::Key_Down);
    QTest::keyClick(dialog.ChannelList(), Qt::Key_Down);
    QCOMPARE(dialog.ChannelList()->currentText(), QString("3"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.WeightField()->text(), QString("2.500"), kPatienceMs);
    QTest::mouseClick(dialog.NoButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    // Closing with the No button must leave the tare of the chosen channel unwritten.
    QCOMPARE(Count(m_link.log, "w U.Wgh:2 ="), 0);

    // A second dialog on the same document and link. The log goes on from the first one, so the
    // check below looks at its last two lines.
    CWeightSGDlg again(*m_document, m_link, true);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // Yes is pressed without waiting for the weight: the write carries no value, just the index of
    // the chosen channel.
    again.ChannelList()->setCurrentIndex(2);
    QTest::mouseClick(again.YesButton(), Qt::LeftButton);
    QTRY_VERIFY(!again.isVisible());
    const Strings tail(m_link.log.end() - 2, m_link.log.end());
    QCOMPARE(tail, (Strings{"w U.Wgh:2 =", "r p.wgh:2"}));
}

void TareWeightDialogTest::aFailedWriteKeepsTheDialogAndItsPolling() {
    // The key is the operation and the name, without the " =" that ends the logged line. It has to
    // be set before Yes is pressed.
    m_link.failing["w U.Wgh"] = "Таймаут при передаче данных (нет связи)";
    CWeightSGDlg dialog(*m_document, m_link, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.WeightField()->text(), QString("12.346"), kPatienceMs);
    QTest::mouseClick(dialog.YesButton(), Qt::LeftButton);
    // Checked without waiting, so the message has to be raised while the click is still being
    // handled.
    QCOMPARE(Ui().boxes.size(), 1u);
    QCOMPARE(Ui().boxes[0].text, std::string("Не удалось записать вес тары!"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_document->initCommands, 0);
    // Counted after the failure, so a higher number later can come only from polling that went on
    // or started again.
    const long polled = Count(m_link.log, "r Rd.fF");
    QTRY_VERIFY_WITH_TIMEOUT(Count(m_link.log, "r Rd.fF") > polled, kPatienceMs);
    dialog.reject();
}

void TareWeightDialogTest::screenshot() {
    SCREENSHOT_FUNCTION();
    CWeightSGDlg dialog(*m_document, m_link, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.ChannelList()->setCurrentIndex(2);
    // The choice of channel 3 reaches the field with a later poll. Waiting for 2.500 keeps the
    // picture from showing an empty field or the weight of channel 1.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.WeightField()->text(), QString("2.500"), kPatienceMs);
    Screenshot::Save(dialog, QStringLiteral("tare-weight"));
    dialog.reject();
}

QTEST_MAIN(TareWeightDialogTest)
#include "TareWeightDialogTest.moc"
