// The main window as the user meets it: the menu, its keys, prompts and tooltips, the toolbar, the title,
// the recent files, the enabled commands and check marks, and the placement lock of a batch run.
#include "FrameTestSupport.h"
#include "WidgetTestSupport.h"
#include "../QTestStrings.h"
#include "Screenshot.h"
#include "app/CMainFrame.h"
#include "app/QtUserInterface.h"
#include "app/RecentFileList.h"
#include "calibration/tare/CWeightSGDlg.h"
#include "controls/TreeListHeaderCtrl.h"
#include "controls/menus/CDrawMenu.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/OutputModules.h"
#include "document/CKRN6Doc.h"
#include "document/DeviceModelFactory.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"
#include "view/CKRN6TreeListCtrl.h"
#include "view/CKRN6TreeListView.h"

#include <QAction>
#include <QFileInfo>
#include <QScreen>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QComboBox>
#include <QTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

namespace {

// The strain-gauge module with four channels as every document's model.
struct StrainGaugeModels : DeviceModelFactory {
    // The first argument is ignored, so a document gets this module whatever device type it was
    // started with.
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& document) override {
        return std::make_unique<BaseDevice::CQVI11>(true, &document);
    }
};

// One menu row: the level (0 the menu bar, 1 a drop-down, 2 a drop-down inside one), the command (-1 a
// drop-down entry, 0 a separator) and the text.
struct MenuRow {
    // The level is the depth of the walk that fills the list, so two entries with the same command
    // and text still differ when one of them sits in a nested drop-down.
    int level;
    int id;
    QString text;
    // Compares level, command and text together. std::find needs it to locate a row, and QCOMPARE
    // needs it to compare two whole lists.
    bool operator==(const MenuRow&) const = default;
};

const QList<MenuRow> kExpectedMenu = {
    {0, -1, "&Файл"},
    {1, 57600, "&Новый\tCtrl+N"},
    {1, 57601, "&Открыть...\tCtrl+O"},
    {1, 57603, "&Сохранить\tCtrl+S"},
    {1, 57604, "Сохранить &как..."},
    {1, 0, ""},
    {1, 57616, "Последние файлы"},
    {1, 0, ""},
    {1, 57665, "Вы&ход"},
    {0, -1, "&Прибор"},
    {1, 139, "Прочитать все параметры\tAlt+R"},
    {1, 140, "Записать все параметры\tAlt+W"},
    {1, 256, "Записать только измененные\tAlt+U"},
    {1, 257, "Сравнить с реальными значениями\tAlt+C"},
    {1, 0, ""},
    {1, -1, "С&ервис"},
    {2, 269, "Востановить настройки по умолчанию"},
    {1, 378, "Опрос отдельного параметра\tAlt+S"},
    {1, 379, "Проверка связи с прибором\tAlt+N"},
    {1, -1, "Преобразователь"},
    {2, 32798, "Автоматический"},
    {2, 32799, "Полуавтоматический (RQ-4)"},
    {1, 32819, "Настройка порта"},
    {0, -1, "&Дерево"},
    {1, 279, "Прочитать все параметры выделеной ветви\tAlt+Ctrl+R"},
    {1, 280, "Записать все параметры выделеной ветви\tAlt+Ctrl+W"},
    {1, 281, "Записать только измененные параметры ветви\tAlt+Ctrl+U"},
    {1, 282, "Сравнить значения с реальными в рамках ветви\tAlt+Ctrl+C"},
    {1, 0, ""},
    {1, 276, "К предыдущему проблемному параметру\tAtl+вверх"},
    {1, 277, "К следующему проблемному параметру\tAlt+вниз  "},
    // "Не передавать атрибуты параметров" (294) is taken out when the window is made.
    {0, -1, "&Режимы программы"},
    {1, 134, "Режим автоматического чтения"},
    {1, 268, "Режим немедленной записи"},
    {1, 32824, "Юстировка "},
    {1, 0, ""},
    {1, 59392, "Панель инструментов"},
    {1, 59393, "Панель состояния"},
    {0, -1, "&Справка"},
    {1, 57667, "&Справка"},
    {1, 32804, "Экспорт списка параметров в HTML"},
    {1, 0, ""},
    {1, 57664, "&О программе..."},
};

// Appends the entries of one menu depth first, so a nested drop-down is listed in full before the
// entry that follows it. Hidden actions are listed as well, since visibility is not asked for.
void Collect(const QMenu& menu, int level, QList<MenuRow>& rows) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) rows.append({level, 0, ""});
        else if (action->menu()) {
            rows.append({level, -1, action->text()});
            Collect(*action->menu(), level + 1, rows);
        } else {
            // The command number travels in the action's data. An action without a number would
            // come out as 0, and only its text would then tell it from a separator.
            rows.append({level, action->data().toInt(), action->text()});
        }
    }
}

// Flattens the whole menu into rows that can be compared with kExpectedMenu. Each entry of the bar
// must have a drop-down, because its menu is dereferenced right away.
QList<MenuRow> MenuOf(CMainFrame& frame) {
    QList<MenuRow> rows;
    for (QAction* top : frame.menuBar()->actions()) {
        rows.append({0, -1, top->text()});
        Collect(*top->menu(), 1, rows);
    }
    return rows;
}

// Turns a row into one line such as "0 -1 &Файл", so that a failed comparison prints something
// readable. The text is filled in last, so a percent sign in it cannot be taken for a placeholder.
QString Describe(const MenuRow& row) { return QStringLiteral("%1 %2 %3").arg(row.level).arg(row.id).arg(row.text); }

// Lists the drop-downs at every depth, each one ahead of those nested in it. The lambda is held in
// a std::function because it has to call itself by name.
QList<QMenu*> DropDowns(CMainFrame& frame) {
    QList<QMenu*> menus;
    std::function<void(QMenu*)> add = [&](QMenu* menu) {
        menus.append(menu);
        for (QAction* action : menu->actions())
            if (action->menu()) add(action->menu());
    };
    for (QAction* top : frame.menuBar()->actions()) add(top->menu());
    return menus;
}

}  // namespace

class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void menuIsTheProgramsMenu();
    void keysReachTheirCommands_data();
    void keysReachTheirCommands();
    void keysOfCommandsWithoutHandlerStayWithTheFocus();
    void menuBarIsReachedByKeys_data();
    void menuBarIsReachedByKeys();
    void promptsAndTooltips_data();
    void promptsAndTooltips();
    void toolbarButtonsInOrder();
    void dropDownsAreOwnerDrawnAndTheBarIsNot();
    void modelMenuItemGoesBeforeCalibration();
    void theTareItemOpensTheTareWeightOverTheWindow();
    void factoryResetGreyedForTheModuleThatKeepsIt();
    void menuIconsByCommand_data();
    void menuIconsByCommand();
    void title_data();
    void title();
    void recentFilesTakeThePlaceholdersPlace();
    void rootRowFollowsTheSavedName();
    void branchWritesFollowTheSelectedRow_data();
    void branchWritesFollowTheSelectedRow();
    void sortArrowGoesWithTheRows_data();
    void sortArrowGoesWithTheRows();
    void commandsWithoutHandlerAreGreyed();
    void modeCheckMarksAreTheModes();
    void modeItemsTurnOnAndOffByMouse();
    void columnsFitTheWindowAtStart();
    void documentCommandsWithoutTheirObject_data();
    void documentCommandsWithoutTheirObject();
    void converterCommandsSetTheMode();
    void droppedFileOpens();
    void placementLockHoldsTheWindow();
    void commandLineShowsTheWindow_data();
    void commandLineShowsTheWindow();
    void commandLineSetsConverterAndAutoRead();
    void screenshots();
};

void FrameTest::menuIsTheProgramsMenu() {
    StartedApp started;
    QVERIFY(started.Started());
    const QList<MenuRow> actual = MenuOf(started.Frame());
    // Runs to the end of the longer list, so a missing or an extra row shows up as "(none)"
    // against the real one. The first difference ends the test; one inserted row would otherwise
    // make all the following rows differ too.
    for (qsizetype i = 0; i < std::max(actual.size(), kExpectedMenu.size()); ++i) {
        const QString want = i < kExpectedMenu.size() ? Describe(kExpectedMenu[i]) : QString("(none)");
        const QString got = i < actual.size() ? Describe(actual[i]) : QString("(none)");
        QCOMPARE(got, want);
    }
}

void FrameTest::keysReachTheirCommands_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("command");
    // These are the keys as Qt reads them, independent of the hints after the tab in the menu
    // texts: 276 must answer to Alt+Up although its text says "Atl+вверх". Command 265 has no row
    // in kExpectedMenu, so its key cannot come from a menu entry listed there.
    const std::pair<const char*, int> rows[] = {
        {"Alt+A", 265},      {"Alt+R", 139},      {"Alt+W", 140},      {"Alt+U", 256},      {"Alt+C", 257},
        {"Alt+S", 378},      {"Alt+N", 379},      {"Ctrl+Alt+R", 279}, {"Ctrl+Alt+W", 280}, {"Ctrl+Alt+U", 281},
        {"Ctrl+Alt+C", 282}, {"Ctrl+N", 57600},   {"Ctrl+O", 57601},   {"Ctrl+S", 57603},   {"Alt+Up", 276},
        {"Alt+Down", 277},
    };
    for (const auto& [keys, command] : rows) QTest::newRow(keys) << QString(keys) << command;
}

void FrameTest::keysReachTheirCommands() {
    QFETCH(QString, keys);
    QFETCH(int, command);
    StartedApp started;
    QAction* action = started.Frame().Action(command);
    QVERIFY(action);
    // Looks for the key among all the shortcuts of the action, since an action may have more than
    // one.
    QVERIFY(action->shortcuts().contains(QKeySequence(keys)));
    // With this context the key works whichever child of the window has the focus.
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    // Reachable: the action sits in the window (a menu of its bar, or the window itself).
    QVERIFY(!action->associatedObjects().isEmpty());
}

// A window shortcut on one of these keys would compete with the focused widget, for example an
// edit field that wants Ctrl+C for its own text. The search covers every action below the frame,
// so one that sits in no menu is caught as well.
void FrameTest::keysOfCommandsWithoutHandlerStayWithTheFocus() {
    StartedApp started;
    const QStringList keys = {"Alt+I", "Ctrl+C", "Ctrl+Ins", "Ctrl+X", "Shift+Del", "Ctrl+V",
                              "Shift+Ins", "Ctrl+Z", "Alt+Backspace", "F6", "Shift+F6"};
    const QList<QAction*> actions = started.Frame().findChildren<QAction*>();
    for (const QString& key : keys)
        for (QAction* action : actions)
            QVERIFY2(!action->shortcuts().contains(QKeySequence(key)), qPrintable(key));
}

void FrameTest::menuBarIsReachedByKeys_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("opened");       // the drop-down that opens, by its place in the bar; -1 none
    QTest::addColumn<int>("highlighted");  // the bar's entry that is highlighted
    QTest::newRow("F10 opens the first menu") << "f10" << 0 << 0;
    QTest::newRow("Alt alone highlights the first entry") << "alt" << -1 << 0;
    QTest::newRow("Alt, then Right, the second") << "alt right" << -1 << 1;
    QTest::newRow("Alt+Р opens the modes") << "alt+р" << 3 << 3;
}

// As in every desktop program, the menu bar is reached from the keyboard wherever the focus is.
void FrameTest::menuBarIsReachedByKeys() {
    QFETCH(QString, way);
    QFETCH(int, opened);
    QFETCH(int, highlighted);
    StartedApp started;
    QVERIFY(started.Started());
    CMainFrame& frame = started.Frame();
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QWidget* focus = frame.View()->Widget()->focusProxy() ? frame.View()->Widget()->focusProxy() : frame.View()->Widget();
    focus->setFocus();
    QTRY_VERIFY(QApplication::focusWidget());
    QWidget* target = QApplication::focusWidget();
    QMenuBar* bar = frame.menuBar();
    const QList<QAction*> entries = bar->actions();
    auto entryPicture = [&] { return bar->grab().toImage().copy(bar->actionGeometry(entries[highlighted])); };
    const QImage plain = entryPicture();
    if (way == "f10") {
        QTest::keyClick(target, Qt::Key_F10);
    } else if (way.startsWith("alt+")) {
        const QString letter = way.mid(4);
        const auto key = Qt::Key(letter.toUpper().at(0).unicode());
        QTest::sendKeyEvent(QTest::Press, target, key, letter, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, target, key, letter, Qt::AltModifier);
    } else {
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
        if (way.endsWith("right")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    }
    QTRY_COMPARE(bar->activeAction(), entries[highlighted]);
    // A person sees where the keys are: the entry stands out.
    QTRY_VERIFY(entryPicture() != plain);
    if (opened >= 0) QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(frame.TopLevelMenu(opened)));
    else QVERIFY(!QApplication::activePopupWidget());
    // Esc gives the keys back to the window.
    for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void FrameTest::promptsAndTooltips_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tooltip");
    struct Row {
        int command;
        const char* prompt;
        const char* tooltip;
    };
    const Row rows[] = {
        // The text before the newline is the prompt, the text after it the tooltip.
        {57600, "Создать новую конфигурацию", "Новый"},
        // Taken as written, its double space too.
        {280, "Записать  параметры выбранной ветви в прибор", "Записать параметры ветви"},
        // Without a newline the whole text is the tooltip too.
        {134, "При раскрытии содержимое ветви будет прочитано", "При раскрытии содержимое ветви будет прочитано"},
        // The log's prefix doubles as the prompt of 282, its spaces kept.
        {282, "  Чтение: ", "  Чтение: "},
        // No entry: neither.
        {378, "", ""},
    };
    for (const Row& row : rows) QTest::newRow(row.prompt) << row.command << QString(row.prompt) << QString(row.tooltip);
}

void FrameTest::promptsAndTooltips() {
    QFETCH(int, command);
    QFETCH(QString, prompt);
    QFETCH(QString, tooltip);
    StartedApp started;
    QAction* action = started.Frame().Action(command);
    QVERIFY(action);
    QCOMPARE(action->statusTip(), prompt);
    // Qt makes a tooltip of the text when there is none; only a real one is compared.
    if (!tooltip.isEmpty()) QCOMPARE(action->toolTip(), tooltip);
}

void FrameTest::toolbarButtonsInOrder() {
    StartedApp started;
    QToolBar* bar = started.Frame().ToolBar();
    QCOMPARE(bar->windowTitle(), QString("Панель инструментов"));
    QList<int> ids;
    // A separator is recorded as 0, so the expected list fixes the grouping of the buttons as well
    // as their order.
    for (QAction* action : bar->actions()) ids.append(action->isSeparator() ? 0 : action->data().toInt());
    const QList<int> expected = {57600, 57601, 57603, 0, 139, 140, 256, 0, 279, 280, 281, 0, 269, 0, 276, 277, 0, 57664};
    QCOMPARE(ids, expected);
    QCOMPARE(bar->iconSize(), QSize(23, 22));
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        const QByteArray command = QByteArray::number(action->data().toInt());
        // Each button has its picture in the three looks, at the toolbar's size, and they differ.
        QList<QImage> looks;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
            // The pixel ratio is fixed at 1.0, so the size check does not depend on the scaling of
            // the screen the test runs on.
            const QPixmap picture = action->icon().pixmap(QSize(23, 22), 1.0, mode);
            QVERIFY2(picture.size() == QSize(23, 22), command.constData());
            looks.append(picture.toImage());
        }
        // The normal picture must differ from both others. The active and the disabled one are not
        // compared with each other.
        QVERIFY2(looks[0] != looks[1] && looks[0] != looks[2], command.constData());
    }
}

// The cast gives null for any other style, so the bar must have a style that is not CDrawMenu,
// while each drop-down, nested ones included, must have one of the MainMenu kind.
void FrameTest::dropDownsAreOwnerDrawnAndTheBarIsNot() {
    StartedApp started;
    QVERIFY(!qobject_cast<CDrawMenu*>(started.Frame().menuBar()->style()));
    for (QMenu* menu : DropDowns(started.Frame())) {
        auto* look = qobject_cast<CDrawMenu*>(menu->style());
        QVERIFY2(look && look->GetKind() == CDrawMenu::Kind::MainMenu, qPrintable(menu->title()));
    }
}

// The strain-gauge module's model puts its tare-weight item before "Юстировка " in "Режимы программы"
// when the view is filled, in the menu's look; a second filling adds no second item.
void FrameTest::modelMenuItemGoesBeforeCalibration() {
    // Declared before the application on purpose: locals are destroyed in reverse order, so the
    // factory outlives the program that was handed its address.
    StrainGaugeModels models;
    StartedApp started(1, &models);
    QVERIFY(started.Started());
    QList<MenuRow> expected = kExpectedMenu;
    // The row is found by its full content, trailing blank included. Were it missing, the
    // insertion below would put the new row at the end of the list, hence the check in between.
    const auto calibration = std::find(expected.begin(), expected.end(), MenuRow{1, 32824, "Юстировка "});
    QVERIFY(calibration != expected.end());
    expected.insert(calibration, MenuRow{1, 111, "Измерение веса тары"});
    QCOMPARE(MenuOf(started.Frame()), expected);
    // Top-level menus are counted from 0, so 3 is "Режимы программы", after "&Файл", "&Прибор" and
    // "&Дерево".
    auto* look = qobject_cast<CDrawMenu*>(started.Frame().TopLevelMenu(3)->style());
    QVERIFY(look && look->GetKind() == CDrawMenu::Kind::MainMenu);

    auto* model = BaseDevice::CBaseDevice::Of(AppContext::Instance().m_currentDevice.load());
    QVERIFY(model);
    model->AddModelMenuItems();
    QCOMPARE(MenuOf(started.Frame()), expected);
}

// The strain-gauge module's item, command 111, opens the tare weight over the main window with the
// model's channels.
void FrameTest::theTareItemOpensTheTareWeightOverTheWindow() {
    StrainGaugeModels models;
    StartedApp started(1, &models);
    QVERIFY(started.Started());
    QWidget* parent = nullptr;
    bool channels = false;
    // The checks after the trigger rely on it returning only once the dialog is closed. The dialog
    // therefore has to be examined and closed from a timer, which fires inside the dialog's own
    // event loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* dialog = qobject_cast<CWeightSGDlg*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is on screen do nothing, and the next one tries again
        // 5 ms later.
        if (!dialog || !dialog->isVisible()) return;
        // The timer stops before the key is sent, so no further tick can handle the same dialog.
        // It is released with deleteLater because this code runs in its own signal. The results
        // are stored before Escape, while the dialog is certain to exist.
        poll->stop();
        poll->deleteLater();
        parent = dialog->parentWidget();
        channels = dialog->ChannelList()->isVisible();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    poll->start(5);
    started.Frame().Action(111)->trigger();
    QCOMPARE(parent, static_cast<QWidget*>(&started.Frame()));
    QVERIFY(channels);
}

// QVC-02 keeps its factory settings: its reset is greyed in the menu and on the toolbar.
void FrameTest::factoryResetGreyedForTheModuleThatKeepsIt() {
    struct Models : DeviceModelFactory {
        std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& document) override {
            if (keeps) return std::make_unique<BaseDevice::CQVC02>(&document);
            return std::make_unique<BaseDevice::CQVC03>(&document);
        }
        // Read when a model is asked for, so it must be set before the StartedApp of that round is
        // built. The factory itself stands outside the loop and serves both rounds.
        bool keeps = true;
    } models;
    for (bool keeps : {true, false}) {
        models.keeps = keeps;
        StartedApp started(1, &models);
        QVERIFY(started.Started());
        // Brings the enabled states up to date with the model before they are read.
        started.Frame().UpdateCommandUI();
        QAction* reset = started.Frame().Action(269);
        QVERIFY(reset);
        QCOMPARE(reset->isEnabled(), !keeps);
        // The toolbar holds the very same action as the menu, so one enabled state greys both.
        // Command 139 stays enabled in both rounds, which shows that the greying is confined to
        // the reset.
        QVERIFY(started.Frame().ToolBar()->actions().contains(reset));
        QVERIFY(started.Frame().Action(139)->isEnabled());
    }
}

void FrameTest::menuIconsByCommand_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("hasIcon");
    // The rows with false matter as much as the others: they hold that 257, 134 and 57604 are
    // drawn without a picture.
    const std::pair<int, bool> rows[] = {{57600, true}, {57601, true}, {57603, true}, {139, true},  {140, true},
                                         {256, true},   {279, true},   {280, true},   {281, true},  {277, true},
                                         {276, true},   {57664, true}, {32819, true}, {32804, true}, {57667, true},
                                         {269, true},   {57665, true}, {257, false},  {134, false}, {57604, false}};
    for (const auto& [command, icon] : rows) QTest::newRow(QByteArray::number(command)) << command << icon;
}

void FrameTest::menuIconsByCommand() {
    QFETCH(int, command);
    QFETCH(bool, hasIcon);
    StartedApp started;
    QAction* action = started.Frame().Action(command);
    QVERIFY(action);
    QCOMPARE(!action->icon().isNull(), hasIcon);
    // An icon does not enlarge its pictures to the size asked for, so one that has only a smaller
    // picture would return that and fail here.
    if (hasIcon) QCOMPARE(action->icon().pixmap(QSize(16, 16)).size(), QSize(16, 16));
}

void FrameTest::title_data() {
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("documentTitle");
    QTest::addColumn<QString>("title");
    // Types 0 and 2 share one device name and types 1 and 3 the other. Anything outside that
    // range, here -1 and 7, is shown as unknown without losing the document's part of the title.
    QTest::newRow("no device type") << -1 << "Безымянный" << "Конфигуратор <неизвестен> - Безымянный";
    QTest::newRow("ZEF10") << 0 << "out.zef" << "Конфигуратор ЗЕФ10 - out.zef";
    QTest::newRow("ZEF100") << 1 << "Безымянный" << "Конфигуратор ЗЕФ100 - Безымянный";
    QTest::newRow("older ZEF10") << 2 << "a.zef" << "Конфигуратор ЗЕФ10 - a.zef";
    QTest::newRow("older ZEF100") << 3 << "b.zef" << "Конфигуратор ЗЕФ100 - b.zef";
    QTest::newRow("damaged type") << 7 << "b.zef" << "Конфигуратор <неизвестен> - b.zef";
}

void FrameTest::title() {
    QFETCH(int, deviceType);
    QFETCH(QString, documentTitle);
    QFETCH(QString, title);
    StartedApp started;
    // The type is set before the title, because setting it does not by itself ask the frame for a
    // new caption; the title change below does.
    AppContext::Instance().m_deviceType = deviceType;
    // A new title updates the frame's caption by itself.
    started.Document().SetTitle(documentTitle.toStdString() + "~");
    // The title with "~" came first so that this call is a real change even when the document
    // already had the wanted title, as it may with "Безымянный".
    started.Document().SetTitle(documentTitle.toStdString());
    QCOMPARE(started.Frame().windowTitle(), title);
    started.Frame().OnUpdateFrameTitle(false);
    // Passing false leaves out the document's part: "Конфигуратор ЗЕФ10 - out.zef" becomes
    // "Конфигуратор ЗЕФ10".
    QCOMPARE(started.Frame().windowTitle(), title.left(title.indexOf(" - ")));
}

namespace {

// Answers the next file dialog: the path put into its name field (not typed, which would open the
// field's completion list), then Enter.
void AnswerFileDialog(const QString& path) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name || !name->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start(20);
}

CKRN6TreeListView& ViewOf(CMainFrame& frame) { return *dynamic_cast<CKRN6TreeListView*>(frame.View()); }

}  // namespace

void FrameTest::rootRowFollowsTheSavedName() {
    StartedApp started;
    QVERIFY(started.Started());
    QTemporaryDir folder;
    CKRN6TreeListView& view = ViewOf(started.Frame());
    CKRN6TreeListCtrl& tree = view.Tree();
    QCOMPARE(tree.GetItemText(view.RootItem(), 0), std::string("Конфигурация ЗЕФ (Безымянный)"));
    AnswerFileDialog(folder.filePath(QStringLiteral("stend.zef")));
    started.Frame().Action(57604)->trigger();
    QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("stend.zef"))));
    QCOMPARE(started.Frame().windowTitle(), QString("Конфигуратор ЗЕФ100 - stend.zef"));
    QCOMPARE(tree.GetItemText(view.RootItem(), 0), std::string("Конфигурация ЗЕФ (stend.zef)"));
}

void FrameTest::branchWritesFollowTheSelectedRow_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("writable");  // the branch clicked last holds a value that can be written
    QTest::newRow("to a branch the device only reports") << "Сетевые параметры" << "Юстировка нуля" << false;
    QTest::newRow("back to a branch of settings") << "Юстировка нуля" << "Сетевые параметры" << true;
}

// The menu bar's and the toolbar's branch writes follow the row a person clicks, also between two menus
// (the shortcuts and the toolbar are there all the time): greyed where no value of the branch can be
// written, as in the branch's own menu.
void FrameTest::branchWritesFollowTheSelectedRow() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, writable);
    StartedApp started;
    QVERIFY(started.Started());
    CMainFrame& frame = started.Frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    CKRN6TreeListView& view = ViewOf(frame);
    CKRN6TreeListCtrl& tree = view.Tree();
    tree.ExpandQuietly(view.DeviceItem());
    auto rowNamed = [&](const QString& text) {
        for (TreeList::Item i = tree.GetChildItem(view.DeviceItem()); i; i = tree.GetNextSiblingItem(i))
            if (QString::fromStdString(tree.GetItemText(i, 0)) == text) return i;
        return TreeList::Item{};
    };
    auto click = [&](TreeList::Item row) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.GetItemRect(row, 0).center());
    };
    const TreeList::Item first = rowNamed(from);
    const TreeList::Item second = rowNamed(to);
    QVERIFY(first && second);
    QWidget* toolbarWrite = frame.ToolBar()->widgetForAction(frame.Action(280));
    QVERIFY(toolbarWrite);

    click(first);
    QTRY_COMPARE(frame.Action(280)->isEnabled(), !writable);
    click(second);
    QTRY_COMPARE(tree.GetSelectedItem(), second);
    QTRY_COMPARE(frame.Action(280)->isEnabled(), writable);
    QCOMPARE(frame.Action(281)->isEnabled(), writable);
    QCOMPARE(toolbarWrite->isEnabled(), writable);
    // Reading and comparing work on any branch.
    QVERIFY(frame.Action(279)->isEnabled());
    QVERIFY(frame.Action(282)->isEnabled());
}

void FrameTest::sortArrowGoesWithTheRows_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("a new document") << false;
    QTest::newRow("a file opened") << true;
}

// After New or Open the rows stand in the description's order again, and the header says so.
void FrameTest::sortArrowGoesWithTheRows() {
    QFETCH(bool, open);
    StartedApp started;
    QVERIFY(started.Started());
    CMainFrame& frame = started.Frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sort.zef"));
    QVERIFY(started.Document().OnSaveDocument(path.toStdString()));
    CKRN6TreeListView& view = ViewOf(frame);
    TreeList::CTreeListHeaderCtrl& header = view.GetHeaderCtrl();
    const int madeWith = header.GetSortImage(0);
    const QPoint title(header.sectionViewportPosition(3) + header.sectionSize(3) / 2, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(header.GetSortImage(3), 0);

    if (open) {
        AnswerFileDialog(path);
        QTest::keyClick(view.Tree().viewport(), Qt::Key_O, Qt::ControlModifier);
    } else {
        QTest::keyClick(view.Tree().viewport(), Qt::Key_N, Qt::ControlModifier);
    }
    QTRY_VERIFY(view.Tree().GetRootItem());
    if (open) QCOMPARE(frame.windowTitle(), QString("Конфигуратор ЗЕФ100 - sort.zef"));
    QCOMPARE(header.GetSortImage(3), -1);
    QCOMPARE(header.GetSortImage(0), madeWith);
}

void FrameTest::recentFilesTakeThePlaceholdersPlace() {
    StartedApp started;
    CMainFrame& frame = started.Frame();
    QMenu* file = frame.TopLevelMenu(0);
    QAction* placeholder = frame.Action(57616);
    QVERIFY(placeholder->isVisible());
    QVERIFY(!placeholder->isEnabled());

    // Added oldest first, since the latest addition takes number 1. The menu is compared only
    // after UpdateRecentFileMenu has carried the list over to it.
    started.App().RecentFiles().Add("/data/two.zef");
    started.App().RecentFiles().Add("/data/one.zef");
    started.App().UpdateRecentFileMenu();
    QStringList texts;
    for (QAction* action : file->actions())
        if (action->isVisible()) texts.append(action->isSeparator() ? "-" : action->text());
    const QStringList expected = {"&Новый\tCtrl+N", "&Открыть...\tCtrl+O", "&Сохранить\tCtrl+S", "Сохранить &как...",
                                  "-", "&1 /data/one.zef", "&2 /data/two.zef", "-", "Вы&ход"};
    QCOMPARE(texts, expected);
    // The number 57616 now leads to the first file's entry instead of the placeholder, and each
    // further file takes the next number, so the second one is 57617.
    QCOMPARE(frame.Action(57616)->text(), QString("&1 /data/one.zef"));
    QVERIFY(frame.Action(57617)->isEnabled());
    // Entries added later are drawn like the rest of their menu.
    QVERIFY(qobject_cast<CDrawMenu*>(file->style()));

    // Kept for the next start, newest first.
    const RecentFileList stored(started.SettingsFolder().toStdString() + "/Configurator.conf");
    // A second list reads the settings file while the program is still running, so the files must
    // have been written by now and not only on exit.
    QCOMPARE(stored.Files(), (std::vector<std::string>{"/data/one.zef", "/data/two.zef"}));

    // The higher index goes first, because removing entry 0 would move the other file down to 0.
    started.App().RecentFiles().Remove(1);
    started.App().RecentFiles().Remove(0);
    started.App().UpdateRecentFileMenu();
    // The number must lead back to the very same placeholder object, and the numbers of the
    // removed files must lead nowhere.
    QCOMPARE(frame.Action(57616), placeholder);
    QVERIFY(placeholder->isVisible());
    QVERIFY(!frame.Action(57617));
}

void FrameTest::commandsWithoutHandlerAreGreyed() {
    StartedApp started;
    CMainFrame& frame = started.Frame();
    frame.UpdateCommandUI();
    // The parameter view handles its own commands, so the frame offers them.
    for (int command : {57600, 276, 277, 279, 280, 281, 282, 32804, 57601, 57603, 57604, 57665, 139, 140, 256, 257, 269, 378, 379, 32798, 32799, 32819,
                        134, 268, 59392, 59393, 57667, 57664})
        QVERIFY2(frame.Action(command)->isEnabled(), QByteArray::number(command).constData());
    // The ZEF model offers the zero adjustment.
    QVERIFY(frame.Action(32824)->isEnabled());
    // The converter's check marks follow the device's mode.
    for (int automatic : {1, 0}) {
        // The mode is written straight into the port, past the commands, so the marks can only
        // follow through UpdateCommandUI. Both values are tried, and in each case exactly one of
        // the two marks is set.
        started.Document().m_device.m_port.m_autoConverter = automatic;
        frame.UpdateCommandUI();
        QCOMPARE(frame.Action(32798)->isChecked(), automatic == 1);
        QCOMPARE(frame.Action(32799)->isChecked(), automatic == 0);
    }
    QVERIFY(frame.Action(59392)->isChecked());
    frame.OnCommand(59392);
    // Asks whether the bar would show if the frame did, so the answer does not depend on the frame
    // being on screen. The mark below must be gone without another UpdateCommandUI.
    QVERIFY(!frame.ToolBar()->isVisibleTo(&frame));
    QVERIFY(!frame.Action(59392)->isChecked());
}

void FrameTest::modeCheckMarksAreTheModes() {
    StartedApp started;
    CMainFrame& frame = started.Frame();
    // Created after the start, so only the message boxes of the commands below are counted, and
    // destroyed before the application.
    ScopedUserInterface boxes;
    // The frame reads its check marks through the interface of the layers below.
    for (int command : {134, 268}) {
        // Gives the recorded mark a known state, so the first trigger must switch it on and the
        // second off.
        boxes.ui.checks[command] = false;
        frame.Action(command)->trigger();
        QVERIFY(boxes.ui.checks[command]);
        frame.Action(command)->trigger();
        QVERIFY(!boxes.ui.checks[command]);
    }
    // Switched on with its notice, off without one.
    started.Document().OnCommand(294);
    // Command 294 has no menu entry to trigger, so it is sent to the document directly, and its
    // state is read from the recorded marks.
    QVERIFY(boxes.ui.checks[294]);
    QCOMPARE(boxes.ui.boxes.size(), size_t(1));
    QVERIFY(boxes.ui.boxes[0].text.starts_with("В режиме 'Не передавать атрибуты'"));
    QCOMPARE(boxes.ui.boxes[0].style, unsigned(Mb::IconInformation));
    started.Document().OnCommand(294);
    QVERIFY(!boxes.ui.checks[294]);
    // Still one box: switching off added none to the notice shown when the mode was switched on.
    QCOMPARE(boxes.ui.boxes.size(), size_t(1));
}

// Through the menu as a person opens it, with the program's own user interface: the check mark and the
// mode the exchange code reads agree after each click.
void FrameTest::modeItemsTurnOnAndOffByMouse() {
    StartedApp started;
    CMainFrame& frame = started.Frame();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    UserInterface& ui = started.App().Ui();
    QMenuBar* bar = frame.menuBar();
    QMenu* modes = frame.TopLevelMenu(3);
    for (int command : {134, 268}) {
        for (const bool on : {true, false}) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(modes->menuAction()).center());
            QTRY_VERIFY(modes->isVisible());
            QTest::mouseClick(modes, Qt::LeftButton, {}, modes->actionGeometry(frame.Action(command)).center());
            QTRY_VERIFY(!modes->isVisible());
            QTRY_COMPARE(frame.IsChecked(command), on);
            QCOMPARE(ui.IsMenuItemChecked(command), on);
        }
    }
}

// The window opens with every column in sight: the last one, the exchange errors, ends inside the window,
// with room for the scroll bar the rows bring once they are expanded.
void FrameTest::columnsFitTheWindowAtStart() {
    StartedApp started;
    CMainFrame& frame = started.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto* view = dynamic_cast<CKRN6TreeListView*>(frame.View());
    QVERIFY(view);
    CKRN6TreeListCtrl& tree = view->Tree();
    const QHeaderView* header = tree.header();
    // How far the last column's end is from the room the rows have: 0 when they fill it exactly.
    const auto slack = [&tree, header] {
        // The viewport is already narrower when the scroll bar shows; while it is hidden, its
        // preferred width is taken off instead, so both cases measure the same room. With a
        // viewport of 1000 and a hidden bar of 15 the room is 985, and a last column that starts
        // at 800 and is 185 wide gives 0.
        const QScrollBar* bar = tree.verticalScrollBar();
        const int room = tree.viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width());
        return room - (header->sectionViewportPosition(6) + header->sectionSize(6));
    };
    QTRY_COMPARE(slack(), 0);
    // A maximum of 0 means there is nothing to scroll sideways.
    QCOMPARE(tree.horizontalScrollBar()->maximum(), 0);
    // The window may take its size only after it is shown (a window manager maximising it): they follow.
    frame.setWindowState(Qt::WindowNoState);
    frame.resize(640, 480);
    QTRY_COMPARE(slack(), 0);
    // Even in the small window the first column must stay wider than column 5, so the room may not
    // simply be shared out equally.
    QVERIFY(header->sectionSize(0) > header->sectionSize(5));
}

void FrameTest::documentCommandsWithoutTheirObject_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("dropTree");
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("style");
    QTest::newRow("read the branch, none selected") << 150 << false << "Ветвь не определена" << unsigned(Mb::IconStop);
    QTest::newRow("compare the branch, none selected") << 153 << false << "Ветвь не определена" << unsigned(Mb::IconStop);
    QTest::newRow("read all without a tree") << 139 << true << "Дерево не определено" << unsigned(Mb::IconStop);
    QTest::newRow("write all without a tree") << 140 << true << "Дерево не определено" << unsigned(Mb::IconStop);
    QTest::newRow("help file missing") << 57667 << false << "Файл справки не найден!" << unsigned(Mb::IconWarning);
    QTest::newRow("the help index") << 57670 << false << "Файл справки не найден!" << unsigned(Mb::IconWarning);
}

void FrameTest::documentCommandsWithoutTheirObject() {
    QFETCH(int, command);
    QFETCH(bool, dropTree);
    QFETCH(QString, text);
    QFETCH(unsigned, style);
    StartedApp started;
    CKRN6Doc& document = started.Document();
    ScopedUserInterface boxes;
    DescBranch* root = document.m_root;
    if (dropTree) document.m_root = nullptr;
    document.m_selectedBranch = nullptr;
    started.Frame().OnCommand(command);
    // The tree is put back before the first check, because a failing QCOMPARE leaves the function
    // at once and the document would then be closed without its tree.
    document.m_root = root;
    QCOMPARE(boxes.ui.boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(boxes.ui.boxes[0].text), text);
    QCOMPARE(boxes.ui.boxes[0].style, style);
}

void FrameTest::converterCommandsSetTheMode() {
    StartedApp started;
    Sio& port = started.Document().m_device.m_port;
    // Both modes are set in turn, so at least one of the two triggers is a real change whatever
    // mode the program started in. The marks must follow without a call to UpdateCommandUI.
    started.Frame().Action(32799)->trigger();
    QCOMPARE(port.m_autoConverter.load(), 0);
    QVERIFY(started.Frame().Action(32799)->isChecked());
    started.Frame().Action(32798)->trigger();
    QCOMPARE(port.m_autoConverter.load(), 1);
    QVERIFY(started.Frame().Action(32798)->isChecked());
    QVERIFY(!started.Frame().Action(32799)->isChecked());
}

void FrameTest::droppedFileOpens() {
    // Declared before the application, so the folder and the file in it are removed only after the
    // program has closed.
    QTemporaryDir folder;
    const QString path = folder.filePath("dropped.zef");
    StartedApp started;
    QVERIFY(started.Document().OnSaveDocument(path.toStdString()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    CMainFrame& frame = started.Frame();
    // In a real drag Qt delivers the drop only to a widget that accepted the enter event, so
    // acceptance is checked before the drop is sent.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    // The test waits for the title, so the file may also be opened after the drop event has been
    // handled.
    QTRY_COMPARE(frame.windowTitle(), QString("Конфигуратор ЗЕФ100 - dropped.zef"));
    QCOMPARE(QString::fromStdString(started.Document().GetPathName()), path);
    QCOMPARE(QString::fromStdString(started.App().RecentFiles().Files().front()), path);
}

void FrameTest::placementLockHoldsTheWindow() {
    StartedApp started;
    CMainFrame& frame = started.Frame();
    // Leaves the maximised state first, since a geometry set on a maximised window describes the
    // wrong thing to hold.
    frame.setWindowState(Qt::WindowNoState);
    frame.setGeometry(40, 50, 700, 500);
    QTest::qWait(0);
    // The geometry is read back instead of repeating 40, 50, 700 and 500, because a window system
    // may adjust what it is asked for. The lock has to hold what the window really got.
    const QRect placed = frame.geometry();
    frame.SetPlacementLock(true);

    frame.resize(300, 200);
    frame.move(200, 200);
    frame.setWindowState(Qt::WindowMaximized);
    // The window may be put back through later events, so state and geometry are waited for and
    // not read at once.
    QTRY_COMPARE(frame.windowState(), Qt::WindowNoState);
    QTRY_COMPARE(frame.geometry(), placed);
    frame.setWindowState(Qt::WindowMinimized);
    QTRY_COMPARE(frame.windowState(), Qt::WindowNoState);

    // The same resize that was undone before must now last, which shows that it was the lock that
    // held the window.
    frame.SetPlacementLock(false);
    frame.resize(300, 200);
    QTRY_COMPARE(frame.size(), QSize(300, 200));
}

void FrameTest::commandLineShowsTheWindow_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("state");
    QTest::addColumn<QRect>("geometry");
    // A null rectangle marks the rows whose position and size are not checked.
    const QRect any;
    QTest::newRow("no placement") << QStringList{} << int(Qt::WindowMaximized) << any;
    QTest::newRow("w and h 0: minimised") << QStringList{"/w:0", "/h:0"} << int(Qt::WindowMinimized) << any;
    QTest::newRow("w and h alone: maximised") << QStringList{"/w:800", "/h:600"} << int(Qt::WindowMaximized) << any;
    // All four options stand in one argument, told apart by their slashes, whereas the rows above
    // pass one option per argument.
    QTest::newRow("all four: placed") << QStringList{"/x:10/y:20/w:400/h:300"} << int(Qt::WindowNoState)
                                      << QRect(10, 20, 400, 300);
    // A window bigger than the screens or beyond them is brought onto them: Qt would otherwise make a
    // picture of the whole window (40 GB for the first row).
    const QRect screens = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    QTest::newRow("beyond the screens: clamped to them")
        << QStringList{"/x:-100000/y:100000/w:100000/h:100000"} << int(Qt::WindowNoState) << screens;
    // The window asks to start 100 pixels short of the last column and row and must be moved back
    // until it ends at the edge. On a single screen of 1920 by 1080 at the origin it asks for
    // 1819, 979 and must get 1520, 780, with its size unchanged.
    QTest::newRow("partly beyond: moved onto them")
        << QStringList{QString("/x:%1/y:%2/w:400/h:300").arg(screens.right() - 100).arg(screens.bottom() - 100)}
        << int(Qt::WindowNoState) << QRect(screens.x() + screens.width() - 400, screens.y() + screens.height() - 300,
                                           400, 300);
}

void FrameTest::commandLineShowsTheWindow() {
    QFETCH(QStringList, options);
    QFETCH(int, state);
    QFETCH(QRect, geometry);
    std::vector<std::string> more;
    for (const QString& option : options) more.push_back(option.toStdString());
    StartedApp started(1, nullptr, more);
    QVERIFY(started.Started());
    CMainFrame& frame = started.Frame();
    QVERIFY(frame.isVisible());
    // A minimised window keeps the state it comes back to.
    if (state == Qt::WindowMinimized) QVERIFY(frame.isMinimized());
    else QCOMPARE(int(frame.windowState()), state);
    if (!geometry.isNull()) {
        // The position is that of the outer frame, while the size is compared without the window
        // decorations.
        QCOMPARE(frame.frameGeometry().topLeft(), geometry.topLeft());
        QCOMPARE(frame.size(), geometry.size());
    }
    // The batch of these options ends at once, and with it the lock.
    QVERIFY(!frame.PlacementLock());
}

void FrameTest::commandLineSetsConverterAndAutoRead() {
    struct Case {
        const char* options;
        int converter;
        bool autoRead;
    };
    // "off" stands for a converter value of 1, while "auto" and "on" both give 0. The third case
    // repeats an option, and the later autoread must win over the earlier one.
    for (const Case& c : {Case{"/rs485:off/autoread:on", 1, true}, Case{"/rs485:auto/autoread:off", 0, false},
                          Case{"/rs485:on/autoread:off/autoread:on", 0, true}}) {
        StartedApp started(1, nullptr, {c.options});
        QVERIFY2(started.Started(), c.options);
        QVERIFY2(started.Document().m_device.m_port.m_autoConverter == c.converter, c.options);
        QVERIFY2(started.Frame().IsChecked(134) == c.autoRead, c.options);
        // The mark is also read through the interface that other layers use, which must agree with
        // the frame.
        QVERIFY2(started.App().Ui().IsMenuItemChecked(134) == c.autoRead, c.options);
    }
}

void FrameTest::screenshots() {
    SCREENSHOT_FUNCTION();
    StartedApp started;
    CMainFrame& frame = started.Frame();
    frame.setWindowState(Qt::WindowNoState);
    frame.resize(900, 600);
    const QString prompt = frame.Action(139)->statusTip();
    frame.statusBar()->showMessage(prompt);
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The picture shows the window with its tree, tool bar and the prompt of "read all" in the status bar.
    QVERIFY(frame.ToolBar()->isVisible());
    QVERIFY(frame.View()->Widget()->isVisible());
    QTRY_COMPARE(frame.statusBar()->currentMessage(), prompt);
    Screenshot::Save(frame, "main_window");
    // Under a real display server (Xvfb) the screen as the server shows it, window decorations and all.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(200);
        Screenshot::Save(frame.screen()->grabWindow(0), "main_window_xvfb");
    }
    QMenu* device = frame.TopLevelMenu(1);
    device->popup(frame.mapToGlobal(QPoint(60, 30)));
    QVERIFY(QTest::qWaitForWindowExposed(device));
    device->setActiveAction(frame.Action(140));
    QTRY_COMPARE(device->activeAction(), frame.Action(140));
    Screenshot::Save(*device, "main_window_device_menu");
    device->hide();
}

// Creates the application object and runs the slots. The moc output is included below because a
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(FrameTest)
#include "FrameTest.moc"
