// The main window: the main menu with its owner-drawn drop-downs, the toolbar, the status bar and the view
// of the document. It routes the commands of its menu, toolbar and keys to the view, the document, itself
// and the application, in that order, takes the private messages of the exchange code, honours the placement
// lock of a batch run and, when it closes, stops the device's threads before the document lets go of its
// device model.
#pragma once

#include "controls/menus/CDrawMenu.h"
#include "controls/menus/MenuBarLook.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include <map>
#include <string>
#include <vector>

class CKRN6App;
class CKRN6Doc;
class DocumentView;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CKRN6App& app);
    ~CMainFrame() override;

    // ---- document and view ----
    CKRN6Doc* GetActiveDocument() const { return m_document; }
    void SetActiveDocument(CKRN6Doc* document);
    DocumentView* View() const { return m_view; }
    // The frame shows `view` in its client area and owns it.
    void SetView(DocumentView* view);

    // ---- commands ----
    // Runs the command through the view, the document, the frame and the application, the first that has a
    // handler; a command without one does nothing.
    void OnCommand(int command);
    bool HasCommandHandler(int command) const;
    // The action of a command (menu item, toolbar button or key); null when the frame has none.
    QAction* Action(int command) const;
    // Enables, disables and checks the actions as their handlers say; the menus run it before they open.
    void UpdateCommandUI();
    // The check marks of the mode items are the modes themselves.
    bool IsChecked(int command) const;
    void SetChecked(int command, bool checked);

    // The title: "Конфигуратор", the device's name and, with `addDocument`, " - " and the document's title.
    void OnUpdateFrameTitle(bool addDocument = true);
    // Makes the drop-down menus below `menu` (and `menu` itself unless skipped) owner-drawn.
    void MakeMenuOwnerDraw(QMenu* menu, bool skipTopLevel);
    // A device model's own item: a text item of `command` before the item of `beforeCommand` in drop-down
    // `popup`, in the menu's look. Nothing when either is missing or the item is there already.
    void InsertModelMenuItem(int popup, int beforeCommand, int command, const QString& text);
    // The recent-file entries of the "Файл" menu, newest first; empty shows the greyed placeholder.
    void SetRecentFiles(const std::vector<std::string>& paths);

    QToolBar* ToolBar() const { return m_toolBar; }
    QMenu* TopLevelMenu(int position) const;

    // ---- the placement lock of a batch run ----
    // While set, the window can be neither moved, minimised, maximised nor resized.
    void SetPlacementLock(bool locked);
    bool PlacementLock() const { return m_placementLock; }

    // ---- closing ----
    // A close asked from outside (the external exit event): no question about saving.
    void CloseWithoutPrompt();

public slots:
    // The private messages of the exchange code.
    void OnApplyNetworkSettings();
    void OnSaveToCommandFile();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A configuration file dropped on the window opens like one chosen with "Открыть...".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnCreate();
    void CreateMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateAccelerators();
    QAction* MakeAction(int command, const QString& text);
    void OnActionTriggered(QAction* action);
    bool FrameHandles(int command) const;
    void OnFrameCommand(int command);
    void UpdateKeyIndicators();
    void OnDestroy();

    CKRN6App& m_app;
    CKRN6Doc* m_document = nullptr;
    DocumentView* m_view = nullptr;

    QStatusBar* m_statusBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    std::vector<QLabel*> m_indicators;
    bool m_placementLock = false;
    QPoint m_lockedPosition;
    QSize m_lockedSize;
    QList<QPixmap> m_menuImages;
    QList<QPixmap> m_toolbarImages;
    QList<QPixmap> m_toolbarHotImages;
    QList<QPixmap> m_toolbarDisabledImages;
    CDrawMenu m_mainMenuLook{CDrawMenu::Kind::MainMenu};
    CDrawMenu m_drawMenu{CDrawMenu::Kind::ContextMenu};
    MenuBarLook m_menuBarLook;

    std::map<int, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    std::vector<QAction*> m_recentEntries;
    bool m_skipSavePrompt = false;
    bool m_columnsFitted = false;
    bool m_destroyed = false;
};
