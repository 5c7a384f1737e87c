// zefconf as a person uses it, against zef-emulator on a pseudo-terminal: the application started in the
// test's process as the program starts (its port settings naming the emulator), a person who answers the
// windows that open modally, and a watchdog that ends a test whose program hangs.
#pragma once

#include "EmulatorProcess.h"

#include "app/CKRN6App.h"
#include "document/ZefDeviceModelFactory.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CKRN6Doc;
class CKRN6TreeListView;
class CMainFrame;
class DeviceModelFactory;
class Parameter;
class QWidget;

namespace ProgramOnEmulator {

inline constexpr int kPatienceMs = 30000;
inline constexpr const char* kApplyNumber = "43690";

// Ends the test process when a step has not come back in time: the program hangs (its user-interface
// thread no longer runs the event loop, so no check of the test would ever run again).
class Watchdog {
public:
    Watchdog(int seconds, const char* what, std::vector<pid_t> alsoEnd);
    ~Watchdog();

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Answers the windows that open modally, as a person at the screen: a rule names the window by a test of it
// and says what to do; every window that opens is noted (a box by its text, a dialog by its title). What a
// rule does runs as an event of its own, so a window it opens in turn is answered too. Once a check of the
// test has failed (in a rule or elsewhere), every modal window is closed as it comes: the command that
// opened it returns, and the test ends at once rather than at its watchdog.
class Person : public QObject {
public:
    using Test = std::function<bool(QWidget&)>;
    using Act = std::function<void(QWidget&)>;

    Person();
    void When(Test test, Act act);
    // A message box whose text begins so gets this button.
    void Answer(const QString& textStart, QMessageBox::StandardButton button);
    bool Saw(const QString& textStart) const;
    const QStringList& Seen() const { return m_seen; }

    static bool IsBox(QWidget& w, const QString& textStart);
    template <typename Dialog>
    static bool Is(QWidget& w) {
        return qobject_cast<Dialog*>(&w) != nullptr;
    }

private:
    struct Rule {
        Test test;
        Act act;
    };
    void Look();

    QTimer m_look;
    std::vector<Rule> m_rules;
    std::vector<QPointer<QWidget>> m_noted;
    QStringList m_seen;
};

// The program started as a person starts it, with no option: its settings (a folder of the test's own) name
// the emulator's pseudo-terminal as the port, so the document connects to the device as it is made.
class Program {
public:
    // `models` makes the device models (the program's own when null).
    explicit Program(const std::string& port, std::vector<std::string> arguments = {},
                     DeviceModelFactory* models = nullptr);
    ~Program();

    // A user value of ZEF.conf, set before Start.
    void SetUserValue(const QString& name, const QString& value);
    bool Start();

    CKRN6App& App() { return *m_app; }
    CMainFrame& Frame();
    CKRN6Doc& Document();
    CKRN6TreeListView& View();
    // The first parameter of that name in the main tree.
    Parameter* Find(const char* name);

    // A click on the menu item of the command. The modal windows it opens run their loops inside the
    // click, answered by the person; it returns when the command's own window has closed.
    void Choose(int command);
    // Reads everything; the exchange dialog closes by itself.
    void ReadAll();
    // Double-clicks the parameter's value, types the text and presses Enter; the value then reads `taken`
    // (the typed text when null).
    void Type(Parameter* parameter, const char* text, const char* taken = nullptr);

private:
    QTemporaryDir m_settings;
    QString m_settingsPath;
    std::vector<std::string> m_arguments;
    ZefDeviceModelFactory m_zefModels;
    DeviceModelFactory* m_models;
    std::unique_ptr<CKRN6App> m_app;
};

bool LogHas(const EmulatorProcess& emulator, const std::string& text);

}  // namespace ProgramOnEmulator
