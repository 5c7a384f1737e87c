#include "CMainFrame.h"

#include "CKRN6App.h"
#include "FramePictures.h"
#include "MainMenuTable.h"
#include "app/banner/Pictures.h"
#include "devices/BaseDevice.h"
#include "devices/modules/OutputModules.h"
#include "document/CKRN6Doc.h"
#include "document/CommandIds.h"
#include "model/AppContext.h"
#include "model/DeviceTypes.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "view/DocumentView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The message pane while no command's prompt shows.
constexpr const char* kIdleMessage = "Готово";
// UpdateKeyIndicators pairs these with its kLights by index, so the two lists must keep the same
// order and length.
constexpr int kIndicatorStrings[] = {59137, 59138, 59139};
constexpr int kToolTipLength = 79;
// Counted from zero along the menu bar, so this is the fourth drop-down; a new menu put before it
// in the table shifts the number.
constexpr int kModesMenuPosition = 3;

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// The status prompt: the command's string up to its first newline.
QString PromptOf(int command) {
    const QString text = Qs(Resources::String(command));
    // A string such as "Open a file\nOpen" gives the prompt "Open a file" here, while ToolTipOf
    // takes "Open" from the same string.
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    return newline < 0 ? text : text.left(newline);
}

// The tooltip: the part after the last newline (the whole text without one), at most 79 characters.
QString ToolTipOf(int command) {
    const QString text = Qs(Resources::String(command));
    // Without a newline lastIndexOf gives -1, so mid starts at 0 and keeps the whole text.
    return text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1).left(kToolTipLength);
}

// The lock keys' lights, as the kernel shows them; off where the machine has none.
bool KeyLightOn(const char* which) {
    const QDir leds(QStringLiteral("/sys/class/leds"));
    // Several keyboards can each have such a light, and one that is lit is enough. Where the
    // directory does not exist the list is empty and the result is false.
    const QStringList names = leds.entryList({QStringLiteral("*::") + QLatin1String(which)}, QDir::Dirs | QDir::System);
    for (const QString& name : names) {
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        // The kernel ends the value with a newline, so it is trimmed before the comparison with
        // "0".
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed() != "0") return true;
    }
    return false;
}

QString RecentEntryText(int number, const std::string& path) {
    // Number 1 with "/home/a.cfg" gives "&1 /home/a.cfg", where the ampersand makes the digit the
    // menu's access key. The path is filled in last, so a percent sign in it is not taken for a
    // placeholder.
    return QStringLiteral("&%1 %2").arg(number).arg(QDir::toNativeSeparators(Qs(path)));
}

}  // namespace

CMainFrame::CMainFrame(CKRN6App& app) : m_app(app) {
    setWindowIcon(Pictures::ProgramIcon());
    // The size it has when it is not maximised (or when nothing maximises it).
    if (const QScreen* where = screen()) resize(where->availableGeometry().size() * 3 / 4);
    setWindowState(Qt::WindowMaximized);
    OnCreate();
}

// OnDestroy has already run if the window was closed normally; this covers a window that is
// deleted without an accepted close event. The filter comes off first so that no event reaches a
// half-destroyed window.
CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    if (!m_destroyed) OnDestroy();
}

// The order matters: CreateToolBar and CreateAccelerators look up the actions CreateMenu made,
// UpdateKeyIndicators needs the status bar's labels, and UpdateCommandUI needs the actions and
// both bars.
void CMainFrame::OnCreate() {
    CreateMenu();
    CreateToolBar();
    CreateStatusBar();
    CreateAccelerators();
    MakeMenuOwnerDraw(nullptr, true);
    // The mode "Не передавать атрибуты параметров" is not offered; its command stays for the document.
    if (QMenu* modes = TopLevelMenu(kModesMenuPosition)) modes->removeAction(Action(Cmd::NoAttributesMode));
    qApp->installEventFilter(this);
    UpdateKeyIndicators();
    UpdateCommandUI();
}

// Makes the action for a command and enters it in m_actions, replacing an earlier entry for the
// same number. The number travels in the action's data, where OnActionTriggered reads it back. The
// window is the parent and so owns the action.
QAction* CMainFrame::MakeAction(int command, const QString& text) {
    auto* action = new QAction(text, this);
    action->setData(command);
    action->setStatusTip(PromptOf(command));
    action->setToolTip(ToolTipOf(command));
    // Icon indexes count from 1: index 1 takes m_menuImages[0], while 0 or an index past the list
    // leaves the action without a picture.
    if (const int icon = MainMenuTable::MenuIconIndex(command); icon > 0 && icon <= m_menuImages.size())
        action->setIcon(QIcon(m_menuImages[icon - 1]));
    connect(action, &QAction::triggered, this, [this, action] { OnActionTriggered(action); });
    m_actions[command] = action;
    return action;
}

void CMainFrame::CreateMenu() {
    m_menuImages = FramePictures::MenuIcons();
    static const int kCheckable[] = {Cmd::AutoReadMode,  Cmd::ImmediateWriteMode, Cmd::NoAttributesMode,
                                     Cmd::ConverterAuto, Cmd::ConverterSemiAuto,  Cmd::ViewToolbar,
                                     Cmd::ViewStatusBar};
    menuBar()->setStyle(&m_menuBarLook);
    QMenu* levels[3] = {nullptr, nullptr, nullptr};
    for (const MainMenuTable::Row& row : MainMenuTable::Menu()) {
        const QString text = Qs(row.text);
        if (row.level == 0) {
            levels[0] = menuBar()->addMenu(text);
            if (!m_fileMenu) m_fileMenu = levels[0];
            continue;
        }
        QMenu* parent = levels[row.level - 1];
        if (row.id == MainMenuTable::Row::kPopup) {
            levels[row.level] = parent->addMenu(text);
        } else if (row.id == MainMenuTable::Row::kSeparator) {
            parent->addSeparator();
        } else {
            QAction* action = MakeAction(row.id, text);
            if (std::find(std::begin(kCheckable), std::end(kCheckable), row.id) != std::end(kCheckable))
                action->setCheckable(true);
            parent->addAction(action);
            if (row.id == Cmd::FileMru1) m_recentPlaceholder = action;
        }
    }
    for (QAction* top : menuBar()->actions())
        if (QMenu* dropDown = top->menu()) {
            connect(dropDown, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
            for (QAction* item : dropDown->actions())
                if (QMenu* inner = item->menu()) connect(inner, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        }
}

void CMainFrame::CreateToolBar() {
    FramePictures::ToolbarLooks looks = FramePictures::ToolbarImages();
    m_toolbarImages = std::move(looks.normal);
    m_toolbarHotImages = std::move(looks.hot);
    m_toolbarDisabledImages = std::move(looks.disabled);

    m_toolBar = new QToolBar(Qs("Панель инструментов"), this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(FramePictures::kToolbarImageWidth, FramePictures::kToolbarImageHeight));
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    int image = 0;
    for (int command : MainMenuTable::ToolbarButtons()) {
        if (command == MainMenuTable::Row::kSeparator) {
            m_toolBar->addSeparator();
            continue;
        }
        // A command that is also in the menu shares its action, so enabling or checking it shows
        // in both places. Only a command missing from the menu gets an action of its own.
        QAction* action = Action(command);
        if (!action) action = MakeAction(command, PromptOf(command));
        QIcon icon = action->icon();
        // The pictures are numbered by button, separators not counted: in "button, separator,
        // button" the second button uses image 1. The hot and disabled lists must be at least as
        // long as the normal one, because only that length is tested.
        if (image < m_toolbarImages.size()) {
            icon.addPixmap(m_toolbarImages[image], QIcon::Normal);
            icon.addPixmap(m_toolbarHotImages[image], QIcon::Active);
            icon.addPixmap(m_toolbarDisabledImages[image], QIcon::Disabled);
        }
        ++image;
        action->setIcon(icon);
        m_toolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
}

void CMainFrame::CreateStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    auto* idle = new QLabel(Qs(kIdleMessage), m_statusBar);
    // Added as an ordinary widget, so a temporary message such as a status tip covers it and it
    // returns when the message is cleared. The indicators are permanent widgets and stay visible.
    m_statusBar->addWidget(idle, 1);
    for (int id : kIndicatorStrings) {
        auto* indicator = new QLabel(m_statusBar);
        indicator->setObjectName(Qs(Resources::String(id)));
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        // The width is reserved for the full text, because UpdateKeyIndicators empties the label
        // when its light is off and the pane would otherwise change size.
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(Qs(Resources::String(id))) + 8);
        m_statusBar->addPermanentWidget(indicator);
        m_indicators.push_back(indicator);
    }
    setStatusBar(m_statusBar);
}

void CMainFrame::CreateAccelerators() {
    for (const MainMenuTable::Accelerator& accelerator : MainMenuTable::Accelerators()) {
        if (!MainMenuTable::HasHandler(accelerator.command)) continue;
        QAction* action = Action(accelerator.command);
        if (!action) {
            // A command reached by its key only: an action of the window itself.
            action = MakeAction(accelerator.command, QString());
            addAction(action);
        }
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(QKeySequence(QLatin1String(accelerator.keys)));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Keep the menu's own accelerator texts, exactly as they stand, rather than the ones Qt would print.
    for (auto& [command, action] : m_actions) action->setShortcutVisibleInContextMenu(false);
    // F10 opens the menu bar's first menu, from where the arrows reach every other.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        for (QAction* entry : menuBar()->actions())
            if (entry->isVisible() && entry->isEnabled()) {
                menuBar()->setActiveAction(entry);
                return;
            }
    });
}

// A null menu stands for the whole menu bar.
void CMainFrame::MakeMenuOwnerDraw(QMenu* menu, bool skipTopLevel) {
    if (!menu) {
        m_mainMenuLook.MakeOwnerDraw(menuBar());
        return;
    }
    m_mainMenuLook.MakeOwnerDraw(menu, skipTopLevel);
}

void CMainFrame::InsertModelMenuItem(int popup, int beforeCommand, int command, const QString& text) {
    QMenu* menu = TopLevelMenu(popup);
    QAction* before = Action(beforeCommand);
    // The item named by beforeCommand must be in this very menu, since insertAction would put the
    // new one at the end if it did not find it.
    if (!menu || !before || !menu->actions().contains(before)) return;
    // Every new document fills the view again; the item goes in once.
    if (QAction* existing = Action(command); existing && menu->actions().contains(existing)) return;
    menu->insertAction(before, MakeAction(command, text));
    MakeMenuOwnerDraw(menu, false);
}

QMenu* CMainFrame::TopLevelMenu(int position) const {
    const QList<QAction*> tops = menuBar()->actions();
    return position >= 0 && position < tops.size() ? tops[position]->menu() : nullptr;
}

// Returns null for a command that has no action; callers that use the result directly rely on the
// command being in the menu or toolbar.
QAction* CMainFrame::Action(int command) const {
    auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::SetActiveDocument(CKRN6Doc* document) {
    m_document = document;
    OnUpdateFrameTitle(true);
    UpdateCommandUI();
}

void CMainFrame::SetView(DocumentView* view) {
    m_view = view;
    setCentralWidget(view ? view->Widget() : nullptr);
    // The toolbar and the shortcuts are there between two menus: they follow the selection at once.
    if (m_view) m_view->SetSelectionListener([this] { UpdateCommandUI(); });
}

void CMainFrame::OnActionTriggered(QAction* action) {
    const int command = action->data().toInt();
    // The handlers set the check marks themselves (a check mark is the mode it shows), so Qt's own toggle
    // is undone first. The undoing must be heard: the modes the exchange code reads follow the toggles, and
    // a silent undo would leave them flipped, so the handler's flip would flip them back.
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    OnCommand(command);
}

bool CMainFrame::FrameHandles(int command) const {
    return command == Cmd::AppExit || command == Cmd::ViewToolbar || command == Cmd::ViewStatusBar;
}

// Tells whether OnCommand would find a taker. UpdateCommandUI enables items by this answer, so a
// new target has to be added to both methods.
bool CMainFrame::HasCommandHandler(int command) const {
    if (m_view && m_view->HasCommandHandler(command)) return true;
    if (m_document && m_document->HasCommandHandler(command)) return true;
    return FrameHandles(command) || m_app.HasCommandHandler(command);
}

// The first target that claims the command gets it and the others do not see it, so a view can
// take over a command that the document also handles.
void CMainFrame::OnCommand(int command) {
    if (m_view && m_view->HasCommandHandler(command)) m_view->OnCommand(command);
    else if (m_document && m_document->HasCommandHandler(command)) m_document->OnCommand(command);
    else if (FrameHandles(command)) OnFrameCommand(command);
    else if (m_app.HasCommandHandler(command)) m_app.OnCommand(command);
    // Cmd::AppExit closes the window within the call above. After OnDestroy the document and its
    // device model must not be touched by the refresh below.
    if (m_destroyed) return;
    UpdateCommandUI();
    OnUpdateFrameTitle(true);
}

void CMainFrame::OnFrameCommand(int command) {
    switch (command) {
        case Cmd::AppExit: close(); break;
        case Cmd::ViewToolbar: m_toolBar->setVisible(!m_toolBar->isVisible()); break;
        case Cmd::ViewStatusBar: m_statusBar->setVisible(!m_statusBar->isVisible()); break;
        default: break;
    }
}

void CMainFrame::UpdateCommandUI() {
    for (auto& [command, action] : m_actions)
        action->setEnabled(HasCommandHandler(command) && (!m_view || m_view->IsCommandEnabled(command)));
    if (m_recentPlaceholder && m_recentEntries.empty()) m_recentPlaceholder->setEnabled(false);
    {
        QSignalBlocker blockToolbar(Action(Cmd::ViewToolbar));
        Action(Cmd::ViewToolbar)->setChecked(m_toolBar->isVisibleTo(this));
        QSignalBlocker blockStatus(Action(Cmd::ViewStatusBar));
        Action(Cmd::ViewStatusBar)->setChecked(m_statusBar->isVisibleTo(this));
    }
    // The update handlers leave their items alone without a document or a device model.
    const BaseDevice::CBaseDevice* model = m_document ? m_document->CurrentModel() : nullptr;
    if (!model) return;
    const bool automatic = m_document->m_device.m_port.m_autoConverter != 0;
    SetChecked(Cmd::ConverterAuto, automatic);
    SetChecked(Cmd::ConverterSemiAuto, !automatic);
    Action(Cmd::Calibrate)->setEnabled(model->CanCalibrate());
    // QVC-02 keeps its factory settings to itself.
    if (model->IsKindOf(BaseDevice::CQVC02::classCQVC02)) Action(Cmd::ResetDefaults)->setEnabled(false);
}

// A command without an action counts as unchecked.
bool CMainFrame::IsChecked(int command) const {
    const QAction* action = Action(command);
    return action && action->isChecked();
}

void CMainFrame::SetChecked(int command, bool checked) {
    if (QAction* action = Action(command)) action->setChecked(checked);
}

void CMainFrame::OnUpdateFrameTitle(bool addDocument) {
    if (!m_document) return;
    std::string title = Resources::String(kStringConfigurator) + " " + DeviceTypeDisplayName(AppContext::Instance().m_deviceType);
    if (addDocument) title += " - " + m_document->GetTitle();
    const QString text = Qs(title);
    if (windowTitle() == text) return;
    setWindowTitle(text);
    // The view's root row shows the document's title as well.
    if (m_view) m_view->ShowTitle();
}

// Replaces the recent file entries. With two paths, FileMru1 and FileMru1 + 1 lead to the new
// entries and the placeholder is hidden; with none, FileMru1 leads to the placeholder again. Paths
// beyond Cmd::RecentFileCount are ignored.
void CMainFrame::SetRecentFiles(const std::vector<std::string>& paths) {
    for (QAction* entry : m_recentEntries) {
        m_fileMenu->removeAction(entry);
        // Deletion is deferred so that an entry stays alive if the list is rebuilt from within its
        // own triggered signal.
        entry->deleteLater();
    }
    m_recentEntries.clear();
    // The old numbers leave the map before UpdateCommandUI walks it again, or it would reach
    // actions that are about to be deleted.
    for (int i = 0; i < Cmd::RecentFileCount; ++i) m_actions.erase(Cmd::FileMru1 + i);
    for (std::size_t i = 0; i < paths.size() && i < Cmd::RecentFileCount; ++i) {
        auto* entry = new QAction(RecentEntryText(static_cast<int>(i) + 1, paths[i]), this);
        entry->setData(Cmd::FileMru1 + static_cast<int>(i));
        connect(entry, &QAction::triggered, this, [this, entry] { OnActionTriggered(entry); });
        // Inserting before the placeholder keeps the paths in their given order and the block in
        // its place, even while the placeholder is hidden.
        m_fileMenu->insertAction(m_recentPlaceholder, entry);
        m_recentEntries.push_back(entry);
        m_actions[Cmd::FileMru1 + static_cast<int>(i)] = entry;
    }
    // Without entries the placeholder stands greyed in their place.
    m_recentPlaceholder->setVisible(m_recentEntries.empty());
    if (m_recentEntries.empty()) m_actions[Cmd::FileMru1] = m_recentPlaceholder;
    MakeMenuOwnerDraw(m_fileMenu, false);
    UpdateCommandUI();
}

// Freezes the window where it stands. The size is held by equal minimum and maximum sizes, the
// position by moveEvent and the normal state by changeEvent; unlocking takes the size limits off
// again.
void CMainFrame::SetPlacementLock(bool locked) {
    m_placementLock = locked;
    if (locked) {
        m_lockedPosition = pos();
        m_lockedSize = size();
        setFixedSize(m_lockedSize);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_placementLock &&
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // Undone after the state change has settled, as the platform reports it.
        QTimer::singleShot(0, this, [this] {
            // The lock may have been lifted before the timer fires, so it is tested again.
            if (m_placementLock) setWindowState(Qt::WindowNoState);
        });
    }
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Moving back raises another move event, but by then the position matches and the exchange
    // ends.
    if (m_placementLock && pos() != m_lockedPosition) {
        QTimer::singleShot(0, this, [this] {
            if (m_placementLock && pos() != m_lockedPosition) move(m_lockedPosition);
        });
    }
}

// Installed on the application, so it sees key releases whichever of its windows has the focus.
// Nothing is swallowed; the event goes on to the base class.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock) UpdateKeyIndicators();
    } else if (event->type() == QEvent::ApplicationActivate) {
        // The lock keys may have been pressed while another program was active, and those releases
        // do not arrive here.
        UpdateKeyIndicators();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateKeyIndicators() {
    static const char* const kLights[] = {"capslock", "numlock", "scrolllock"};
    for (std::size_t i = 0; i < m_indicators.size(); ++i)
        m_indicators[i]->setText(KeyLightOn(kLights[i]) ? Qs(Resources::String(kIndicatorStrings[i])) : QString());
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Fitting happens once. A show without a view leaves the flag unset, so a later show can still
    // do it.
    if (m_columnsFitted || !m_view) return;
    m_columnsFitted = true;
    // Once the window has been laid out at the size it is shown with.
    QTimer::singleShot(0, this, [this] {
        if (m_view) m_view->FitColumnsToWindow();
    });
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first dropped item counts, and it has to be a local file.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    const std::string path = urls.first().toLocalFile().toStdString();
    // Opened after the drop has finished, so the source is not held while a question is asked.
    QTimer::singleShot(0, this, [this, path] {
        activateWindow();
        m_app.OpenDocumentFile(path);
        UpdateCommandUI();
    });
}

void CMainFrame::OnApplyNetworkSettings() {
    if (m_document) m_document->OnApplyNetworkSettings();
}

void CMainFrame::OnSaveToCommandFile() { m_app.SaveToCommandLineFile(); }

// The flag makes closeEvent skip SaveModified, so unsaved changes are dropped without a question.
void CMainFrame::CloseWithoutPrompt() {
    m_skipSavePrompt = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Without the application-exit event there is nobody to tell: the request is dropped.
    if (m_destroyed || !m_app.CanCloseFrame()) {
        event->ignore();
        return;
    }
    const bool ask = !m_skipSavePrompt;
    // Used up here, so a later ordinary close asks again.
    m_skipSavePrompt = false;
    // The last point at which the close can be refused: the threads still run and the document is
    // untouched, so the window simply carries on.
    if (ask && !m_app.SaveModified()) {
        event->ignore();
        return;
    }
    OnDestroy();
    event->accept();
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnDestroy() {
    m_destroyed = true;
    // The rows go with the document below; their selection no longer concerns a frame that is closing.
    if (m_view) m_view->SetSelectionListener(nullptr);
    // A worker that waits for this thread (a message box, the save) must not hold up the joins below, and
    // nobody is left to answer one later.
    AppContext::Instance().Ui().ShutDown();
    // The threads go before the document lets go of its device model, which they use.
    if (m_document) {
        m_document->m_device.StopThreads();
        m_document->OnCloseDocument();
    }
    m_app.OnFrameDestroy();
}
