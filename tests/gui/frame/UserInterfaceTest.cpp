// The Qt user interface of the layers below: message boxes with their icons, buttons and answers, calls
// from worker threads, the release of waiting workers while they are joined and at shut-down, the
// mirrored check marks, and the closing pause of the exchange dialog, kept only for someone who can
// see it.
#include "FrameTestSupport.h"
#include "ModalWindow.h"
#include "app/CMainFrame.h"
#include "app/ExchangeDialog.h"
#include "app/QtUserInterface.h"
#include "app/dialogs/CConfigTreeDlg.h"
#include "app/dialogs/CSinglePoint.h"
#include "app/dialogs/CStateInOutDlg.h"
#include "calibration/input/CCalibrate1.h"
#include "calibration/output/CCalibration.h"
#include "devices/BaseDevice.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/OutputModules.h"
#include "document/CKRN6Doc.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DescRecords.h"
#include "model/Parameter.h"
#include "resources/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

using Dialogs::ExchangeDialog;

// Shows a window of the program through the user interface and has `look` look at it while it is up.
using Show = std::function<void(QtUserInterface&, std::function<void(QWidget&)>)>;
Q_DECLARE_METATYPE(Show)

namespace {

QTimer* OnNextBox(std::function<void(QMessageBox&)> act) { return OnNextModal<QMessageBox>(std::move(act)); }


// A module with outputs and nothing to read.
class OutputsModel : public BaseDevice::CBaseDevice {
public:
    OutputsModel() : CBaseDevice(nullptr) {}
    bool HasOutputs() const override { return true; }
};

QPushButton* ButtonOf(QMessageBox& box, QMessageBox::StandardButton which) {
    return qobject_cast<QPushButton*>(box.button(which));
}

}  // namespace

class UserInterfaceTest : public QObject {
    Q_OBJECT
private slots:
    void boxesShowTheirStyle_data();
    void boxesShowTheirStyle();
    void workerWaitsForTheAnswer();
    void releasedWorkerGetsTheDefaultAndNoBoxComes();
    void afterTheReleaseWorkersAskAgainUntilTheShutDown();
    void unattendedRunShowsNoBox();
    void checkMarksAreReadableFromAWorker();
    void closingPauseOnlyWhereSomeoneCanSeeIt_data();
    void closingPauseOnlyWhereSomeoneCanSeeIt();
    void theModulesDialogsOpenByNumber();
    void theModulesCalibrateOperationsOpenTheirDialogs();
    void windowsAreWideEnoughForTheirTitles_data();
    void windowsAreWideEnoughForTheirTitles();
    void qtSpeaksTheLanguageOfTheSystem_data();
    void qtSpeaksTheLanguageOfTheSystem();
};

void UserInterfaceTest::boxesShowTheirStyle_data() {
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("answer");
    using B = QMessageBox;
    QTest::newRow("stop, OK") << (Mb::Ok | Mb::IconStop) << int(B::Critical) << int(B::Ok) << int(B::Ok) << Mb::IdOk;
    QTest::newRow("question, Yes/No, No") << (Mb::YesNo | Mb::IconQuestion) << int(B::Question)
                                          << int(B::Yes | B::No) << int(B::No) << Mb::IdNo;
    QTest::newRow("information, Yes/No, Yes") << (Mb::YesNo | Mb::IconInformation) << int(B::Information)
                                              << int(B::Yes | B::No) << int(B::Yes) << Mb::IdYes;
    QTest::newRow("exclamation, OK/Cancel") << (Mb::OkCancel | Mb::IconWarning) << int(B::Warning)
                                            << int(B::Ok | B::Cancel) << int(B::Cancel) << Mb::IdCancel;
    QTest::newRow("Yes/No/Cancel") << (Mb::YesNoCancel | Mb::IconQuestion) << int(B::Question)
                                   << int(B::Yes | B::No | B::Cancel) << int(B::Cancel) << Mb::IdCancel;
    QTest::newRow("plain") << Mb::Ok << int(B::NoIcon) << int(B::Ok) << int(B::Ok) << Mb::IdOk;
}

void UserInterfaceTest::boxesShowTheirStyle() {
    QFETCH(unsigned, style);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, click);
    QFETCH(int, answer);
    QtUserInterface ui;
    int shownIcon = -1;
    int shownButtons = -1;
    QString caption;
    OnNextBox([&](QMessageBox& box) {
        shownIcon = box.icon();
        shownButtons = int(box.standardButtons());
        caption = box.windowTitle();
        ButtonOf(box, QMessageBox::StandardButton(click))->click();
    });
    QCOMPARE(ui.MessageBox("Текст", "", style), answer);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shownButtons, buttons);
    // An empty caption is the application's title.
    QCOMPARE(caption, QString("ЗЕФ10x"));
}

void UserInterfaceTest::workerWaitsForTheAnswer() {
    QtUserInterface ui;
    std::atomic<int> answer{0};
    QThread* boxThread = nullptr;
    OnNextBox([&](QMessageBox& box) {
        boxThread = box.thread();
        QCOMPARE(box.windowTitle(), QString("Ошибка параметра"));
        ButtonOf(box, QMessageBox::No)->click();
    });
    std::thread worker([&] { answer = ui.MessageBox("Из потока", "Ошибка параметра", Mb::YesNo | Mb::IconQuestion); });
    QTRY_COMPARE(answer.load(), Mb::IdNo);
    worker.join();
    // The box lived on the user-interface thread, not on the worker's.
    QCOMPARE(boxThread, QThread::currentThread());
}

void UserInterfaceTest::releasedWorkerGetsTheDefaultAndNoBoxComes() {
    QtUserInterface ui;
    ui.ReleaseWaitingThreads();
    int answer = 0;
    // This thread handles no events while the worker waits: only the release can end its wait.
    std::thread worker([&] { answer = ui.MessageBox("Сохранить?", "", Mb::YesNoCancel | Mb::IconQuestion); });
    worker.join();
    QCOMPARE(answer, Mb::IdCancel);
    bool boxCame = false;
    QTimer* watch = OnNextBox([&](QMessageBox& box) {
        boxCame = true;
        box.reject();
    });
    // A box the worker had asked for would be shown (and answered) by the time what it posted is handled.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!boxCame);
    delete watch;
    // On the user-interface thread itself a box is still shown.
    OnNextBox([](QMessageBox& box) { ButtonOf(box, QMessageBox::Yes)->click(); });
    QCOMPARE(ui.MessageBox("Сохранить?", "", Mb::YesNo), Mb::IdYes);
}

// A release lasts while the user-interface thread joins the workers (a new document); only the shut-down
// is for good.
void UserInterfaceTest::afterTheReleaseWorkersAskAgainUntilTheShutDown() {
    QtUserInterface ui;
    bool boxCame = false;
    QTimer* watch = OnNextBox([&](QMessageBox& box) {
        boxCame = true;
        box.reject();
    });
    // Asked before the release and given up during it (this thread handles no events meanwhile): the
    // question is not shown later either.
    int answer = 0;
    std::thread givenUp([&] { answer = ui.MessageBox("До остановки", "", Mb::YesNo); });
    QThread::msleep(20);
    ui.ReleaseWaitingThreads();
    givenUp.join();
    QCOMPARE(answer, Mb::IdNo);
    ui.ResumeWaitingThreads();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!boxCame);
    delete watch;

    std::atomic<int> again{0};
    OnNextBox([](QMessageBox& box) { ButtonOf(box, QMessageBox::Yes)->click(); });
    std::thread worker([&] { again = ui.MessageBox("После остановки", "", Mb::YesNo); });
    QTRY_COMPARE(again.load(), Mb::IdYes);
    worker.join();

    ui.ShutDown();
    int late = 0;
    std::thread closing([&] { late = ui.MessageBox("При закрытии", "", Mb::YesNo); });
    closing.join();
    QCOMPARE(late, Mb::IdNo);
}

void UserInterfaceTest::unattendedRunShowsNoBox() {
    QtUserInterface ui;
    ui.SetUnattended(true);
    struct Case {
        unsigned style;
        int answer;
    };
    for (const Case& c : {Case{Mb::Ok | Mb::IconStop, Mb::IdOk}, Case{Mb::YesNo, Mb::IdNo},
                          Case{Mb::YesNoCancel, Mb::IdNo}, Case{Mb::OkCancel, Mb::IdCancel}}) {
        int answer = 0;
        std::thread worker([&] { answer = ui.MessageBox("Без окна", "", c.style); });
        worker.join();
        QCOMPARE(answer, c.answer);
        QCOMPARE(ui.MessageBox("Без окна", "", c.style), c.answer);
    }
    QVERIFY(!QApplication::activeModalWidget());
}

void UserInterfaceTest::checkMarksAreReadableFromAWorker() {
    StartedApp started;
    QVERIFY(started.Started());
    QtUserInterface& ui = started.App().Ui();
    CMainFrame& frame = started.Frame();
    frame.SetChecked(134, true);
    frame.SetChecked(268, false);
    bool autoRead = false;
    bool immediateWrite = true;
    std::thread reader([&] {
        autoRead = ui.IsMenuItemChecked(134);
        immediateWrite = ui.IsMenuItemChecked(268);
        // Set from the worker: readable at once, shown once the user-interface thread gets to it.
        ui.SetMenuItemChecked(268, true);
        immediateWrite = ui.IsMenuItemChecked(268);
    });
    reader.join();
    QVERIFY(autoRead);
    QVERIFY(immediateWrite);
    QTRY_VERIFY(frame.Action(268)->isChecked());
}

void UserInterfaceTest::closingPauseOnlyWhereSomeoneCanSeeIt_data() {
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<bool>("pauses");
    QTest::newRow("batch run without a display") << true << false;
    QTest::newRow("with a display") << false << true;
}

void UserInterfaceTest::closingPauseOnlyWhereSomeoneCanSeeIt() {
    QFETCH(bool, unattended);
    QFETCH(bool, pauses);
    StartedApp started;
    QVERIFY(started.Started());
    QtUserInterface& ui = started.App().Ui();
    ui.SetUnattended(unattended);
    Device& device = started.Document().m_device;
    // Longer than any test runs: only the abort button ends such a pause.
    device.m_closingPauseMs = 10 * 60 * 1000;

    // A dialog that still shows its closing text half a second after it came is pausing: the watch then
    // presses the abort button, which ends the pause.
    const QString done = QStringLiteral("Задание выполнено. Окно будет закрыто автоматически.");
    bool abortPressed = false;
    QStringList lastLines;
    QElapsedTimer doneShown;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, [&] {
        Dialogs::ExchangeDialog* dialog = ui.Host().Current();
        if (!dialog || abortPressed) return;
        lastLines = dialog->LogLines();
        if (lastLines.isEmpty() || lastLines.last() != done) return;
        if (!doneShown.isValid()) doneShown.start();
        if (doneShown.elapsed() < 500) return;
        abortPressed = true;
        QTest::mouseClick(dialog->AbortButton(), Qt::LeftButton);
    });
    watch.start();
    // A branch without parameters: no device is needed for its end.
    DescBranch empty("Прибор", 1, 1, 0, 0);
    QVERIFY(device.ReadBranch(&empty));
    QCOMPARE(abortPressed, pauses);
    // The rest of the end is the same either way: the dialog went, and with it the request to stop.
    QCOMPARE(ui.Host().Current(), nullptr);
    QTRY_VERIFY(!device.m_stopEvent.IsSet());
}

void UserInterfaceTest::theModulesDialogsOpenByNumber() {
    QtUserInterface ui;
    // Without a device model there is no input/output state to show.
    QCOMPARE(ui.OpenDialog(CStateInOutDlg::kDialogId), UserInterface::kDialogNotShown);
    OutputsModel model;
    Device link;
    AppContext::Instance().m_currentDevice = &model;
    bool parentless = false;
    QString title;
    OnNextModal<CStateInOutDlg>([&](CStateInOutDlg& dialog) {
        parentless = !dialog.parentWidget();
        title = dialog.windowTitle();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(ui.OpenDialog(322), Mb::IdCancel);
    AppContext::Instance().m_currentDevice = nullptr;
    QVERIFY(parentless);
    QCOMPARE(title, QString("Состояние входов и выходов"));

    OnNextModal<CConfigTreeDlg>([](CConfigTreeDlg& dialog) {
        dialog.Tree()->setCurrentItem(dialog.AccessGroup()->child(1));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    QCOMPARE(ui.OpenDialog(317), 2);
    OnNextModal<CConfigTreeDlg>([](CConfigTreeDlg& dialog) {
        QVERIFY(dialog.ExitButton()->isEnabled());
        QTest::mouseClick(dialog.ExitButton(), Qt::LeftButton);
    });
    QCOMPARE(ui.OpenDialog(317), 0);

    ui.SetUnattended(true);
    QCOMPARE(ui.OpenDialog(317), UserInterface::kDialogNotShown);
}

// The input and output modules' calibrate operations open their dialogs on the device link, over no
// window; without a device link there is nothing to calibrate.
void UserInterfaceTest::theModulesCalibrateOperationsOpenTheirDialogs() {
    QtUserInterface ui;
    AppContext::Instance().SetUi(&ui);
    BaseDevice::CQVI01 inputs;
    BaseDevice::CQVO01 outputs(nullptr);
    QCOMPARE(inputs.Calibrate(), UserInterface::kDialogNotShown);
    QCOMPARE(outputs.Calibrate(), UserInterface::kDialogNotShown);
    {
        Device link;
        bool parentless = false;
        QString title;
        OnNextModal<Dialogs::CCalibrate1>([&](Dialogs::CCalibrate1& dialog) {
            parentless = !dialog.parentWidget();
            title = dialog.windowTitle();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(inputs.Calibrate(), Mb::IdCancel);
        QVERIFY(parentless);
        QCOMPARE(title, QString("Режим юстировки"));
        OnNextModal<Dialogs::CCalibration>([&](Dialogs::CCalibration& dialog) {
            parentless = !dialog.parentWidget();
            title = dialog.windowTitle();
            QTest::mouseClick(dialog.FinishButton(), Qt::LeftButton);
        });
        QCOMPARE(outputs.Calibrate(), Mb::IdOk);
        QVERIFY(parentless);
        QCOMPARE(title, QString("Юстировка аналоговых выходов"));
    }
    AppContext::Instance().SetUi(nullptr);
}

// What a window needs to show its whole title: the text in a bold title font and the title bar's icon and
// three buttons beside it.
int TitleNeeds(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 4 * QFontMetrics(font).height() + 40;
}

void UserInterfaceTest::windowsAreWideEnoughForTheirTitles_data() {
    QTest::addColumn<Show>("show");
    QTest::addColumn<QString>("title");
    const auto box = [](const char* text, const char* caption) {
        return Show([text, caption](QtUserInterface& ui, std::function<void(QWidget&)> look) {
            OnNextBox([look](QMessageBox& b) {
                look(b);
                b.accept();
            });
            ui.MessageBox(text, caption, Mb::IconInformation);
        });
    };
    QTest::newRow("a message of a file that does not open")
        << box("Файл не найден.", "Ошибка открытия файла") << QStringLiteral("Ошибка открытия файла");
    QTest::newRow("the comparison's result") << box("Отличий не обнаружено", "Результат сравнения")
                                             << QStringLiteral("Результат сравнения");
    QTest::newRow("the exchange dialog of a write of the changed values")
        << Show([](QtUserInterface& ui, std::function<void(QWidget&)> look) {
               UserInterface::ExchangeDialogCalls calls;
               calls.opened = [&ui, look] {
                   ExchangeDialog* dialog = ui.Host().Current();
                   QTimer::singleShot(50, dialog, [&ui, dialog, look] {
                       look(*dialog);
                       ui.Host().Close();
                   });
               };
               ui.RunExchangeDialog(5, Resources::String(270), calls);
           })
        << QString::fromStdString(Resources::String(270));
    QTest::newRow("the single request")
        << Show([](QtUserInterface&, std::function<void(QWidget&)> look) {
               const std::vector<DescParameter> none;
               Dialogs::CSinglePoint dialog(none, [](Parameter&, bool) { return 0; });
               dialog.show();
               QVERIFY(QTest::qWaitForWindowExposed(&dialog));
               look(dialog);
           })
        << QStringLiteral("Произвольный доступ к отдельным параметрам (Single Point)");
}

// No title is cut short by a window narrower than it.
void UserInterfaceTest::windowsAreWideEnoughForTheirTitles() {
    QFETCH(Show, show);
    QFETCH(QString, title);
    StartedApp started;
    QVERIFY(started.Started());
    QtUserInterface& ui = started.App().Ui();
    ui.SetUnattended(false);
    int width = -1;
    QString shown;
    show(ui, [&](QWidget& window) {
        QTest::qWait(20);
        width = window.width();
        shown = window.windowTitle();
    });
    QCOMPARE(shown, title);
    QVERIFY2(width >= TitleNeeds(title), qPrintable(QStringLiteral("%1 < %2").arg(width).arg(TitleNeeds(title))));
}

void UserInterfaceTest::qtSpeaksTheLanguageOfTheSystem_data() {
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << QStringList{"Да", "Нет"};
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringList{"Yes", "No"};
}

// Qt's own words in the program's boxes and dialogs (the buttons, the file dialogs) are those of the
// system's language, as the program's own texts are Russian.
void UserInterfaceTest::qtSpeaksTheLanguageOfTheSystem() {
    QFETCH(QLocale, system);
    QFETCH(QStringList, buttons);
    const QLocale before;
    QLocale::setDefault(system);
    QStringList shown;
    {
        StartedApp started;
        QVERIFY(started.Started());
        started.App().Ui().SetUnattended(false);
        OnNextBox([&](QMessageBox& box) {
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No})
                shown << ButtonOf(box, b)->text().remove(QLatin1Char('&'));
            QTest::mouseClick(ButtonOf(box, QMessageBox::No), Qt::LeftButton);
        });
        QCOMPARE(AppContext::Instance().Ui().MessageBox("Продолжить?", "", Mb::YesNo | Mb::IconQuestion), Mb::IdNo);
    }
    QLocale::setDefault(before);
    QCOMPARE(shown, buttons);
    // Gone with the program: the next one starts from the language of its own system.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

QTEST_MAIN(UserInterfaceTest)
#include "UserInterfaceTest.moc"
