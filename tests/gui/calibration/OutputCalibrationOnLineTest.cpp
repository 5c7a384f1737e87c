// The output modules' calibration dialog on a real device link: a libmodbus slave on a pseudo-terminal
// plays the module, so every command goes through the link's own encoding and answer check. Every
// calibration command names register 0x000C on this line ('CLB.K', 'CLB.I' and 'CLB.A' alike), so what
// the slave was asked to write is all that the dialog wrote: after a point's read has failed, no way out
// may write a value the engineer never typed.
#include "CalibrationDialogTestSupport.h"
#include "LibmodbusSlave.h"
#include "PortOnPty.h"
#include "fakes/RecordingUserInterface.h"

#include "calibration/output/CCalibration.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/Parameter.h"
#include "model/SettingsStore.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

constexpr int kCommandRegister = 0x000C;
constexpr int kReadFunction = 3;
constexpr const char* kReadFailed = "Комманда чтения CLB.K вернула ошибку:\n";

void NoPause(std::chrono::milliseconds) {}

// Two current outputs on a module whose reads can be silenced.
struct ModuleOnLine {
    ModuleOnLine() {
        AppContext::Instance().SetSettings(&settings);
        opened = OpenPortOnPty(device, pty, 40);
        for (int n = 0; n < 2; ++n) {
            types[n] = std::make_unique<Parameter>("POUt");
            types[n]->m_value = "Токовый";
            table[n] = types[n].get();
        }
        slave.Set(kCommandRegister, {1234});
        slave.SetFilter([this](const LibmodbusSlave::Request& r) {
            return silentReads && r.function == kReadFunction ? LibmodbusSlave::Action::Silence
                                                              : LibmodbusSlave::Action::Answer;
        });
    }
    ~ModuleOnLine() { AppContext::Instance().SetSettings(nullptr); }

    // The values the slave was asked to write, in order; a value written again at once counts once.
    std::vector<int> Written() {
        std::vector<int> values;
        for (const LibmodbusSlave::Request& r : slave.Requests())
            if (r.function != kReadFunction)
                for (std::uint16_t v : r.values)
                    if (values.empty() || values.back() != v) values.push_back(v);
        return values;
    }
    int Reads() {
        int reads = 0;
        for (const LibmodbusSlave::Request& r : slave.Requests()) reads += r.function == kReadFunction;
        return reads;
    }

    MemorySettingsStore settings;
    PtyPair pty;
    LibmodbusSlave slave{pty.Master()};
    Device device;
    bool opened = false;
    std::atomic<bool> silentReads{false};
    std::unique_ptr<Parameter> types[2];
    OutputCalibration::Calibration::OutputTypes table{};
};

void Click(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.front()).center());
}

}  // namespace

class OutputCalibrationOnLineTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_ui = std::make_unique<ScopedUserInterface>(); }
    void cleanup() { m_ui.reset(); }

    void aPointWhoseReadFailedIsWrittenOnlyWhenTyped_data();
    void aPointWhoseReadFailedIsWrittenOnlyWhenTyped();

private:
    std::unique_ptr<ScopedUserInterface> m_ui;
};

void OutputCalibrationOnLineTest::aPointWhoseReadFailedIsWrittenOnlyWhenTyped_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("written");  // after the failed read's point was driven
    QTest::newRow("Закончить") << "finish" << "" << QList<int>{};
    QTest::newRow("another point") << "point" << "" << QList<int>{1};
    QTest::newRow("Escape") << "escape" << "" << QList<int>{};
    QTest::newRow("the close box") << "close" << "" << QList<int>{};
    // What the engineer typed goes in ('CLB.K' goes out with its two bytes the other way round, as the module
    // takes it: 777 is 0x0309).
    QTest::newRow("typed, then Закончить") << "finish" << "777" << QList<int>{0x0903};
}

void OutputCalibrationOnLineTest::aPointWhoseReadFailedIsWrittenOnlyWhenTyped() {
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(QList<int>, written);
    ModuleOnLine module;
    QVERIFY(module.opened && module.slave.IsValid());
    Dialogs::CCalibration dialog(&module.device, module.table, NoPause);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The module does not answer the point's read: said, and the field shows no value.
    module.silentReads = true;
    Click(dialog.PointList(), "K20 выхода №2");
    QTRY_COMPARE(m_ui->ui.boxes.size(), std::size_t(1));
    QCOMPARE(m_ui->ui.boxes[0].text.substr(0, std::string(kReadFailed).size()), std::string(kReadFailed));
    QCOMPARE(module.Written(), std::vector<int>{3});  // the point is driven all the same
    QCOMPARE(dialog.ValueEdit()->text(), QString());
    QVERIFY(dialog.ValueEdit()->isEnabled());
    QVERIFY(!dialog.StepButton(2)->isEnabled());

    module.silentReads = false;
    module.slave.ClearRequests();
    m_ui->ui.boxes.clear();
    if (!typed.isEmpty()) {
        dialog.ValueEdit()->setFocus();
        QTest::keyClicks(dialog.ValueEdit(), typed);
    }
    if (way == "finish") QTest::mouseClick(dialog.FinishButton(), Qt::LeftButton);
    else if (way == "escape") QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (way == "close") dialog.close();
    else Click(dialog.PointList(), "K20 выхода №1");
    if (way != "point") {
        QTRY_VERIFY(!dialog.isVisible());
        QVERIFY(module.Reads() >= 1);  // the end command
    }
    const std::vector<int> expected(written.begin(), written.end());
    QCOMPARE(module.Written(), expected);
    QVERIFY2(m_ui->ui.boxes.empty(), m_ui->ui.boxes.empty() ? "" : m_ui->ui.boxes[0].text.c_str());
}

QTEST_MAIN(OutputCalibrationOnLineTest)
#include "OutputCalibrationOnLineTest.moc"
