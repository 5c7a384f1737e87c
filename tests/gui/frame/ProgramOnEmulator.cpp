/*
 * Drives the real application from inside the test's own process. Program writes the port settings
 * into a temporary folder, Start builds the application from them, and the later calls work the
 * window through menu actions, mouse clicks and keys. Such a call can sit in a modal window's
 * nested event loop; Person's timer fires in that loop and answers the window, so a rule has to be
 * added before the command that opens its window. Watchdog waits on a thread of its own, because
 * it must still act when the event loop no longer runs.
 */
#include "ProgramOnEmulator.h"

#include "FrameTestSupport.h"
#include "ModalWindow.h"
#include "TreeListTestSupport.h"

#include "app/CMainFrame.h"
#include "controls/TreeListEditBox.h"
#include "document/CKRN6Doc.h"
#include "document/CommandIds.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "view/CKRN6TreeListCtrl.h"
#include "view/CKRN6TreeListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QtTest>

#include <signal.h>

#include <algorithm>
#include <cstdio>

using TreeList::Item;

namespace ProgramOnEmulator {

// The thread starts inside this initializer. m_thread is the last member, so the lock, the
// condition and the flag already exist when it uses them. `what` is kept as a bare pointer and
// must outlive the watchdog, as a literal does.
Watchdog::Watchdog(int seconds, const char* what, std::vector<pid_t> alsoEnd)
    : m_thread([this, seconds, what, alsoEnd] {
          std::unique_lock hold(m_lock);
          // True means the destructor set the flag in time, even if it did so before this wait
          // began.
          if (m_done.wait_for(hold, std::chrono::seconds(seconds), [this] { return m_finished; })) return;
          std::fprintf(stderr, "FAIL!  %s has not ended within %d s: the program hangs\n", what, seconds);
          // _Exit runs no destructors, so the processes that are to end with the test are killed
          // first.
          for (pid_t pid : alsoEnd) kill(pid, SIGKILL);
          std::_Exit(EXIT_FAILURE);
      }) {}

Watchdog::~Watchdog() {
    {
        // Setting the flag under the lock keeps the change from falling between the thread's check
        // of it and its going to sleep, where the wake-up would be lost.
        std::lock_guard hold(m_lock);
        m_finished = true;
    }
    m_done.notify_all();
    m_thread.join();
}

Person::Person() {
    connect(&m_look, &QTimer::timeout, this, &Person::Look);
    m_look.start(20);
}

// Rules are tried in the order they were added and the first match wins.
void Person::When(Test test, Act act) { m_rules.push_back({std::move(test), std::move(act)}); }

void Person::Answer(const QString& textStart, QMessageBox::StandardButton button) {
    // The cast is sound because the act runs only on a window that passed IsBox.
    When([textStart](QWidget& w) { return IsBox(w, textStart); },
         [button](QWidget& w) { QTest::mouseClick(static_cast<QMessageBox&>(w).button(button), Qt::LeftButton); });
}

// Turns true when the window is noted, before its rule has acted, so a test that needs the window
// gone waits for that separately.
bool Person::Saw(const QString& textStart) const {
    return std::any_of(m_seen.begin(), m_seen.end(), [&](const QString& s) { return s.startsWith(textStart); });
}

bool Person::IsBox(QWidget& w, const QString& textStart) {
    auto* box = qobject_cast<QMessageBox*>(&w);
    return box && box->text().startsWith(textStart);
}

void Person::Look() {
    QWidget* window = QApplication::activeModalWidget();
    // Comes before the check for noted windows, so a window already seen is closed as well.
    if (window && QTest::currentTestFailed()) {
        CloseModal(*window);
        return;
    }
    // A window gets one look only: a rule added after it was noted never reaches it. The QPointer
    // turns null when its window is deleted, so a new window at the same address counts as new.
    if (!window || std::any_of(m_noted.begin(), m_noted.end(), [window](const auto& p) { return p == window; }))
        return;
    m_noted.push_back(window);
    auto* box = qobject_cast<QMessageBox*>(window);
    m_seen << (box ? box->text() : window->windowTitle());
    for (const Rule& rule : m_rules) {
        if (!rule.test(*window)) continue;
        QPointer<QWidget> target(window);
        // The act is copied, since m_rules may grow before the event runs, and the window may be
        // gone by then. The act itself may delete it, hence the second test of target.
        QTimer::singleShot(0, this, [target, act = rule.act] {
            if (!target) return;
            act(*target);
            if (target && QTest::currentTestFailed()) CloseModal(*target);
        });
        return;
    }
}

Program::Program(const std::string& port, std::vector<std::string> arguments, DeviceModelFactory* models)
    : m_settingsPath(m_settings.path() + QStringLiteral("/KESMAR")),
      m_arguments(std::move(arguments)),
      m_models(models ? models : &m_zefModels) {
    ResetSharedState();
    SetUserValue(QStringLiteral("port_name"), QString::fromStdString(port));
    SetUserValue(QStringLiteral("address"), QStringLiteral("16"));
    SetUserValue(QStringLiteral("baud_rate"), QStringLiteral("9600"));
    SetUserValue(QStringLiteral("byte_size"), QStringLiteral("8"));
    SetUserValue(QStringLiteral("stop_bits"), QStringLiteral("1"));
    SetUserValue(QStringLiteral("parity_scheme"), QStringLiteral("3"));
    SetUserValue(QStringLiteral("apply_number"), QString::fromLatin1(kApplyNumber));
}

Program::~Program() {
    if (m_app) {
        if (CMainFrame* frame = m_app->MainFrame()) frame->CloseWithoutPrompt();
        // Reset by hand, because a member would be destroyed only after this body, and so after
        // the shared state was reset.
        m_app.reset();
    }
    ResetSharedState();
}

void Program::SetUserValue(const QString& name, const QString& value) {
    // The local QSettings writes its file when it is destroyed, so the value is on disk when this
    // returns.
    QSettings ini(m_settingsPath + QStringLiteral("/ZEF.conf"), QSettings::IniFormat);
    ini.setValue(name, value);
}

bool Program::Start() {
    m_app = std::make_unique<CKRN6App>(m_settingsPath.toStdString());
    m_app->SetDeviceModelFactory(m_models);
    // Holds pointers into m_arguments, with the program's name first as on a real command line.
    std::vector<const char*> argv{"zefconf"};
    for (const std::string& a : m_arguments) argv.push_back(a.c_str());
    if (!m_app->InitInstance(static_cast<int>(argv.size()), argv.data())) return false;
    // A person waits while the closing text stays; the test need not.
    Document().m_device.m_closingPauseMs = 100;
    return Frame().isVisible();
}

CMainFrame& Program::Frame() { return *m_app->MainFrame(); }

CKRN6Doc& Program::Document() { return *m_app->Document(); }

CKRN6TreeListView& Program::View() { return *dynamic_cast<CKRN6TreeListView*>(Frame().View()); }

Parameter* Program::Find(const char* name) {
    return Document().m_root->FindParameterEx(name, nullptr, nullptr, nullptr, 0);
}

void Program::Choose(int command) {
    QAction* action = Frame().Action(command);
    // A failure returns from this method only. The calling test runs on with the failure recorded,
    // and Look then closes the modal windows.
    QVERIFY(action && action->isEnabled());
    action->trigger();
}

void Program::ReadAll() {
    Choose(Cmd::ReadAll);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
}

void Program::Type(Parameter* parameter, const char* text, const char* taken) {
    QVERIFY(parameter);
    CKRN6TreeListCtrl& tree = View().Tree();
    const Item row = tree.FindItemByObject(parameter);
    QVERIFY(row);
    tree.Expand(tree.GetParentItem(row));
    tree.EnsureVisible(row);
    // Lets the tree handle the expanding and scrolling before the click is aimed at the row's
    // place.
    QCoreApplication::processEvents();
    DoubleClickCell(tree, row, 3);
    QTRY_VERIFY(tree.ActiveEditBox());
    // The typed text replaces the old value instead of being added to it.
    tree.ActiveEditBox()->selectAll();
    QTest::keyClicks(tree.ActiveEditBox(), QString::fromUtf8(text));
    QTest::keyClick(tree.ActiveEditBox(), Qt::Key_Return);
    QTRY_COMPARE(QString::fromStdString(parameter->m_value), QString::fromUtf8(taken ? taken : text));
}

// The text must lie within one log line. For example, "rx 10 06 00 04 00 11" is the write of 17
// (0x11) to register 0x0004 of the device at address 16 (0x10).
bool LogHas(const EmulatorProcess& emulator, const std::string& text) {
    for (const std::string& line : emulator.LogLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace ProgramOnEmulator
