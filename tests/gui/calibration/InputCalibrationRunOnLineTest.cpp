// The input modules' calibration run on a real device link: zef-emulator in the maker's ASCII protocol on
// a pseudo-terminal plays the module, its log shows what reached the line. A person's clicks and keys that
// come while a step runs are queued as the window system queues them while the program is busy: the step
// must not take them afterwards as the next press of "Продолжить", and a cancel among them ends the step
// at once, with the end command.
#include "CalibrationDialogTestSupport.h"
#include "EmulatorProcess.h"
#include "fakes/RecordingUserInterface.h"

#include "calibration/DialogSupport.h"
#include "calibration/input/CCalibrate2.h"
#include "calibration/input/InputCalibrationTables.h"
#include "link/Device.h"
#include "model/AppContext.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using namespace InputCalibration;
using Strings = std::vector<std::string>;

constexpr int kPatienceMs = 30000;

// The calibration commands as the emulator logs them; they share one id.
const std::string kStart = "write command 0x000C, data 01", kState = "read command 0x000C", kTest = kState;
const std::string kRead = "read command 0x000C, data 01", kEnd = "write command 0x000C";

// The device link on the emulator's line, with a look at each command before it goes.
class LinkOnLine : public KesmarLink {
public:
    explicit LinkOnLine(Device& device) : m_link(device) {}
    std::function<void(bool read, std::size_t dataBytes)> beforeExchange;

    bool IsAlive() const override { return m_link.IsAlive(); }
    bool Exchange(bool read, std::uint16_t commandId, std::span<const std::uint8_t> data,
                  std::vector<std::uint8_t>& answer, std::string& errorText) override {
        if (beforeExchange) beforeExchange(read, data.size());
        return m_link.Exchange(read, commandId, data, answer, errorText);
    }
    void SetReadTimeoutConstant(std::uint32_t ms) override { m_link.SetReadTimeoutConstant(ms); }
    void RestoreReadTimeout() override { m_link.RestoreReadTimeout(); }

private:
    DeviceKesmarLink m_link;
};

struct ModuleOnLine {
    explicit ModuleOnLine(const Strings& courses) {
        std::vector<std::string> options{"--protocol", "kesmar"};
        for (const std::string& c : courses) options.insert(options.end(), {"--command", c});
        emulator = std::make_unique<EmulatorProcess>(options);
        device = std::make_unique<Device>();
        device->m_port.m_portName = emulator->Path();
        device->m_port.m_autoConverter = 1;
        device->m_port.m_address = 16;
        opened = device->m_port.Open() == 0;
        link = std::make_unique<LinkOnLine>(*device);
    }
    // What the module took off the line, in order.
    Strings Requests() const { return emulator->RequestNotes(); }

    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<Device> device;
    std::unique_ptr<LinkOnLine> link;
    bool opened = false;
};

// What a person did, queued behind what the program is busy with, as the window system queues it.
void QueueClick(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}
void QueueKey(QWidget* widget, Qt::Key key) {
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// The run's pauses as the dialog makes them, shortened for the steps the test does not time.
void ShortPause(std::chrono::milliseconds duration) { CalibrationDialogs::StepWait(duration / 20); }

}  // namespace

class InputCalibrationRunOnLineTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_ui = std::make_unique<ScopedUserInterface>(); }
    void cleanup() { m_ui.reset(); }

    void inputDuringAStepIsNotTheNextStep_data();
    void inputDuringAStepIsNotTheNextStep();
    void aCancelWhilePollingEndsTheStepAtOnce_data();
    void aCancelWhilePollingEndsTheStepAtOnce();

private:
    std::unique_ptr<ScopedUserInterface> m_ui;
};

void InputCalibrationRunOnLineTest::inputDuringAStepIsNotTheNextStep_data() {
    QTest::addColumn<QString>("input");  // made while the last command of the step is on the line
    QTest::newRow("the second click of a double click") << "click";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Space on the button") << "space";
}

// A double click on "Продолжить" at the test: the coefficients are shown for checking, and nothing is
// stored until "Продолжить" is pressed again.
void InputCalibrationRunOnLineTest::inputDuringAStepIsNotTheNextStep() {
    QFETCH(QString, input);
    ModuleOnLine module({"0x000C/w1=0000", "0x000C/r0=8000,000000", "0x000C/r1=0142F6E979", "0x000C/w0=0000"});
    QVERIFY(module.opened);
    Dialogs::CCalibrate2 run(*module.link, Characteristic, InstructionText(3), 0, ShortPause);
    run.show();
    QVERIFY(QTest::qWaitForWindowActive(&run));
    QTest::mouseClick(run.ContinueButton(), Qt::LeftButton);
    QCOMPARE(run.StatusLine()->text(), QString("Измерения завершены..."));
    QCOMPARE(module.Requests(), (Strings{kStart, kState}));

    const auto queue = [&] {
        if (input == "click") QueueClick(run.ContinueButton());
        else if (input == "enter") QueueKey(run.ContinueButton(), Qt::Key_Return);
        else QueueKey(run.ContinueButton(), Qt::Key_Space);
    };
    bool queued = false;
    module.link->beforeExchange = [&](bool read, std::size_t dataBytes) {
        if (!read || dataBytes != 1 || queued) return;
        queue();
        queued = true;
    };
    run.ContinueButton()->setFocus();
    QTest::mouseClick(run.ContinueButton(), Qt::LeftButton);
    QVERIFY(queued);
    module.link->beforeExchange = nullptr;
    QTest::qWait(200);
    QCOMPARE(run.StatusLine()->text(), QString("Проверте коэффициент(ы)..."));
    QVERIFY(run.MainText()->text().contains("Юстировка прошла успешно"));
    QCOMPARE(run.Work().CurrentStep(), int(Run::StoreStep));
    QVERIFY(run.isVisible());
    QCOMPARE(module.Requests(), (Strings{kStart, kState, kTest, kRead}));

    // The next press of its own stores.
    QTest::mouseClick(run.ContinueButton(), Qt::LeftButton);
    QCOMPARE(run.Work().CurrentStep(), int(Run::FinishStep));
    QCOMPARE(module.Requests(), (Strings{kStart, kState, kTest, kRead, kEnd}));
    run.reject();
}

void InputCalibrationRunOnLineTest::aCancelWhilePollingEndsTheStepAtOnce_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("stateAnswers");
    QTest::newRow("Отмена") << "cancel" << "0000";
    QTest::newRow("Escape") << "escape" << "0000";
    QTest::newRow("the close box") << "close" << "0000";
    QTest::newRow("Отмена, the module silent") << "cancel" << "none";
}

void InputCalibrationRunOnLineTest::aCancelWhilePollingEndsTheStepAtOnce() {
    QFETCH(QString, way);
    QFETCH(QString, stateAnswers);
    // The measurements never end: the polling would go on for twelve seconds.
    ModuleOnLine module({"0x000C/w1=0000", "0x000C/r0=" + stateAnswers.toStdString(), "0x000C/w0=0000"});
    QVERIFY(module.opened);
    auto run = std::make_unique<Dialogs::CCalibrate2>(*module.link, Characteristic, InstructionText(3), 0,
                                                      &CalibrationDialogs::StepWait);
    run->show();
    QVERIFY(QTest::qWaitForWindowActive(run.get()));

    QElapsedTimer sinceCancel;
    QTimer::singleShot(2500, run.get(), [&] {
        sinceCancel.start();
        if (way == "cancel") QueueClick(run->CancelButton());
        else if (way == "escape") QueueKey(run->ContinueButton(), Qt::Key_Escape);
        else QCoreApplication::postEvent(run.get(), new QCloseEvent);
    });
    QTimer::singleShot(0, run.get(), [&] { QTest::mouseClick(run->ContinueButton(), Qt::LeftButton); });
    QTRY_VERIFY_WITH_TIMEOUT(sinceCancel.isValid(), kPatienceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!run->isVisible(), kPatienceMs);
    // Within what one poll's exchange takes, not at the end of the polling.
    QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
    QCOMPARE(run->result(), int(QDialog::Rejected));
    const Strings requests = module.Requests();
    QVERIFY(requests.size() >= 3);
    QVERIFY(requests.size() < 8);
    QCOMPARE(requests.front(), kStart);
    QCOMPARE(requests.back(), kEnd);
    run.reset();
    QCOMPARE(module.Requests().back(), kEnd);
}

QTEST_MAIN(InputCalibrationRunOnLineTest)
#include "InputCalibrationRunOnLineTest.moc"
