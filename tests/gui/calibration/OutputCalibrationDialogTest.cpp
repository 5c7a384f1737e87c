// The output modules' calibration dialog on a device that keeps each point: the sorted list, a point
// shown without a write, a typed value written when it is committed and refused outside 0..4095, a step
// written once, every way out writing the point and ending the calibration, and a picture.
#include "CalibrationDialogTestSupport.h"
#include "Screenshot.h"
#include "fakes/RecordingParameterLink.h"
#include "fakes/RecordingUserInterface.h"

#include "calibration/output/CCalibration.h"
#include "model/AppContext.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

using Strings = std::vector<std::string>;

// Two current outputs; the rest of the module has none.
struct Module {
    // Fills two entries of the table and leaves the others null, which gives the dialog four
    // points, two for each output. The tests declare the module ahead of the dialog, so the dialog
    // is destroyed first, while the link and the table it was given still exist.
    Module() {
        for (int n = 0; n < 2; ++n) {
            types[n] = std::make_unique<Parameter>("POUt");
            types[n]->m_value = "Токовый";
            table[n] = types[n].get();
        }
        // The number after the colon is twice the output's index, plus one for K20: K:0 is K4 of
        // output 1, K:1 is K20 of output 1 and K:3 is K20 of output 2.
        link.device["CLB.K:0"] = {"100", 1, 0, {}};
        link.device["CLB.K:1"] = {"4000", 1, 0, {}};
        link.device["CLB.K:3"] = {"3900", 1, 0, {}};
    }
    // Owns the parameters; the table holds bare pointers to them.
    std::unique_ptr<Parameter> types[2];
    OutputCalibration::Calibration::OutputTypes table{};
    RecordingParameterLink link;
};

// Handed to the dialog as its pause function, so the commands follow one another without real
// delays.
void NoPause(std::chrono::milliseconds) {}

// The text must match exactly, including the two spaces after "K4". The click goes to the viewport
// because visualItemRect() is given in its coordinates. A failed check leaves only this helper;
// the calling test runs on, already marked as failed.
void Click(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
}

long Count(const Strings& log, const std::string& line) { return std::count(log.begin(), log.end(), line); }

}  // namespace

// Each test builds its own Module, so values written to one device never reach the next test; only
// the recorder of message boxes comes from init().
class OutputCalibrationDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_ui = std::make_unique<ScopedUserInterface>(); }
    void cleanup() { m_ui.reset(); }

    void pointsAreSortedAndShowingOneWritesNothing();
    void aTypedValueIsWrittenWhenCommitted();
    void aStepIsWrittenOnceWithinItsClamps();
    void everyWayOutWritesThePointAndEnds();
    void screenshot();

private:
    RecordingUserInterface& Ui() { return m_ui->ui; }
    std::unique_ptr<ScopedUserInterface> m_ui;
};

void OutputCalibrationDialogTest::pointsAreSortedAndShowingOneWritesNothing() {
    Module module;
    Dialogs::CCalibration dialog(&module.link, module.table, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList texts;
    for (int i = 0; i < dialog.PointList()->count(); ++i) texts << dialog.PointList()->item(i)->text();
    // Sorted as text, where "K20" comes before "K4" since '2' is less than '4'. The row is
    // therefore not the point's command number: row 0 is K:1. That is why the tests choose points
    // by their text.
    QCOMPARE(texts, (QStringList{"K20 выхода №1", "K20 выхода №2", "K4  выхода №1", "K4  выхода №2"}));
    QVERIFY(!dialog.ValueEdit()->isEnabled());
    QVERIFY(!dialog.StepButton(10)->isEnabled());

    Click(dialog.PointList(), "K4  выхода №1");
    QTRY_COMPARE(dialog.ValueEdit()->text(), QString("100"));
    QVERIFY(dialog.ValueEdit()->isEnabled() && dialog.StepButton(-2)->isEnabled());
    // Choosing a point reads its value and then selects it by its number through CLB.I. No CLB.K
    // write may appear here.
    QCOMPARE(module.link.log, (Strings{"r CLB.K:0 a1", "w CLB.I =0"}));

    // The next point: the first keeps its own value; the second's value is shown, not written.
    module.link.log.clear();
    Click(dialog.PointList(), "K20 выхода №2");
    QTRY_COMPARE(dialog.ValueEdit()->text(), QString("3900"));
    // Leaving a point comes first: its value, 100, is written back as three log lines, a read and
    // two writes. Only then is the new point read and selected.
    QCOMPARE(module.link.log, (Strings{"r CLB.K:0 a1", "w CLB.K:0 =100", "w CLB.K:0 a1 e1 o0 =100", "r CLB.K:3 a1",
                                       "w CLB.I =3"}));
    QCOMPARE(module.link.device["CLB.K:0"].value, std::string("100"));
    QCOMPARE(module.link.device["CLB.K:3"].value, std::string("3900"));
    QVERIFY(Ui().boxes.empty());
}

void OutputCalibrationDialogTest::aTypedValueIsWrittenWhenCommitted() {
    Module module;
    Dialogs::CCalibration dialog(&module.link, module.table, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Click(dialog.PointList(), "K20 выхода №1");
    QTRY_COMPARE(dialog.ValueEdit()->text(), QString("4000"));
    module.link.log.clear();

    dialog.ValueEdit()->setFocus();
    dialog.ValueEdit()->selectAll();
    // The field drops the '-' and the 'a' as they are typed, so 4017 is left of the six keys.
    QTest::keyClicks(dialog.ValueEdit(), "4-0a17");
    QCOMPARE(dialog.ValueEdit()->text(), QString("4017"));
    QVERIFY2(module.link.log.empty(), "nothing while typing");
    QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
    QCOMPARE(module.link.log, (Strings{"r CLB.K:1 a1", "w CLB.K:1 =4017", "w CLB.K:1 a1 e1 o0 =4017"}));
    QVERIFY2(dialog.isVisible(), "Enter in the field commits it and presses no button");

    // Beyond 4095: said, nothing written, the point's value back in the field.
    module.link.log.clear();
    dialog.ValueEdit()->selectAll();
    // Digits pass the field one by one, so the range can only be judged when the value is
    // committed: 5000 is above 4095.
    QTest::keyClicks(dialog.ValueEdit(), "5000");
    QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
    QCOMPARE(Ui().boxes.size(), 1u);
    QVERIFY(Ui().boxes[0].text.find("\"5000\" не записано в прибор") != std::string::npos);
    QVERIFY(module.link.log.empty());
    // The value that comes back is the last one committed, 4017, and not the 4000 read when the
    // point was chosen.
    QCOMPARE(dialog.ValueEdit()->text(), QString("4017"));
}

void OutputCalibrationDialogTest::aStepIsWrittenOnceWithinItsClamps() {
    Module module;
    // Set before the dialog reads the point, and chosen close to the upper limit so that the steps
    // of 10 and 5 fall on either side of it.
    module.link.device["CLB.K:1"].value = "4090";
    Dialogs::CCalibration dialog(&module.link, module.table, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Click(dialog.PointList(), "K20 выхода №1");
    QTRY_COMPARE(dialog.ValueEdit()->text(), QString("4090"));
    module.link.log.clear();
    // 4090 + 10 would be 4100. The step is refused as a whole: the value is not cut down to 4095,
    // and nothing is sent.
    QTest::mouseClick(dialog.StepButton(10), Qt::LeftButton);
    QCOMPARE(dialog.ValueEdit()->text(), QString("4090"));
    QVERIFY(module.link.log.empty());
    // 4090 + 5 is exactly 4095, which is still allowed.
    QTest::mouseClick(dialog.StepButton(5), Qt::LeftButton);
    QCOMPARE(dialog.ValueEdit()->text(), QString("4095"));
    QTest::mouseClick(dialog.StepButton(-10), Qt::LeftButton);
    QCOMPARE(dialog.ValueEdit()->text(), QString("4085"));
    QCOMPARE(Count(module.link.log, "w CLB.K:1 =4095"), 1);
    QCOMPARE(Count(module.link.log, "w CLB.K:1 =4085"), 1);
    // Each written value leaves three log lines, a read and two writes, so two accepted steps make
    // 6. A seventh line would mean that a step was sent twice or that the refused one got through.
    QCOMPARE(module.link.log.size(), 6u);
}

void OutputCalibrationDialogTest::everyWayOutWritesThePointAndEnds() {
    const struct {
        const char* what;
        int way;  // 0 "Закончить", 1 Escape, 2 the window's close button
        // Null leaves the field as the device filled it, and the 100 that was read is then written
        // back.
        const char* typed;
        std::string written;
    } cases[] = {
        {"Закончить", 0, nullptr, "100"},
        {"Escape", 1, nullptr, "100"},
        {"the close button", 2, nullptr, "100"},
        {"Escape with a value typed and not committed", 1, "222", "222"},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so that each starts from the device's 100.
        Module module;
        Dialogs::CCalibration dialog(&module.link, module.table, NoPause);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Click(dialog.PointList(), "K4  выхода №1");
        QTRY_COMPARE(dialog.ValueEdit()->text(), QString("100"));
        if (c.typed) {
            dialog.ValueEdit()->setFocus();
            dialog.ValueEdit()->selectAll();
            QTest::keyClicks(dialog.ValueEdit(), c.typed);
        }
        // Drops the lines from choosing the point; what is compared below belongs to the way out
        // alone.
        module.link.log.clear();
        if (c.way == 0) QTest::mouseClick(dialog.FinishButton(), Qt::LeftButton);
        else if (c.way == 1) QTest::keyClick(c.typed ? static_cast<QWidget*>(dialog.ValueEdit()) : &dialog, Qt::Key_Escape);
        else dialog.close();
        QTRY_VERIFY(!dialog.isVisible());
        // The point is written first and the calibration ended after it, by the read of CLB.A.
        // Escape does not discard anything: with 222 typed and not committed, 222 is what gets
        // written.
        QCOMPARE(module.link.log, (Strings{"r CLB.K:0 a1", "w CLB.K:0 =" + c.written,
                                           "w CLB.K:0 a1 e1 o0 =" + c.written, "r CLB.A"}));
    }

    // Without a point chosen nothing was begun, so nothing ends.
    Module module;
    Dialogs::CCalibration dialog(&module.link, module.table, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(module.link.log.empty());
}

void OutputCalibrationDialogTest::screenshot() {
    SCREENSHOT_FUNCTION();
    Module module;
    Dialogs::CCalibration dialog(&module.link, module.table, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Click(dialog.PointList(), "K20 выхода №2");
    // The value arrives through the event loop, so the picture waits until the field shows it.
    QTRY_COMPARE(dialog.ValueEdit()->text(), QString("3900"));
    Screenshot::Save(dialog, QStringLiteral("output-calibration"));
    dialog.done(QDialog::Rejected);
}

QTEST_MAIN(OutputCalibrationDialogTest)
#include "OutputCalibrationDialogTest.moc"
