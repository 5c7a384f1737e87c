/*
 * Carries calls from the model and from worker threads to the widgets. RunOnUiThread is the core:
 * it runs a call directly on the object's own thread, or queues it and blocks the worker until it
 * has run or the workers are released. Results travel in shared atomics preset with a default,
 * which is what a worker gets when it gives up. Calls that need no answer are only queued. The
 * frame pointer is used on the user-interface thread alone, while workers read the atomic
 * m_hasFrame and the locked copy of the check marks.
 */
#include "QtUserInterface.h"

#include "CMainFrame.h"
#include "calibration/CPageUstirovka.h"
#include "calibration/WizardLauncher.h"
#include "calibration/input/CCalibrate1.h"
#include "calibration/output/CCalibration.h"
#include "controls/grid/TitleRoom.h"
#include "devices/QVP01.h"
#include "dialogs/CConfigTreeDlg.h"
#include "dialogs/CStateInOutDlg.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "platform_qt/QueuedCall.h"
#include "resources/StringTable.h"
#include "view/DocumentView.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <condition_variable>
#include <memory>

namespace {

QMessageBox::Icon IconOf(unsigned style) {
    // One style word carries both choices: the bits 0xF0 select the icon and the bits 0x0F the
    // buttons, so Mb::YesNo | Mb::IconQuestion is split by the two masks without either disturbing
    // the other.
    switch (style & 0xF0) {
        case Mb::IconStop: return QMessageBox::Critical;
        case Mb::IconQuestion: return QMessageBox::Question;
        case Mb::IconWarning: return QMessageBox::Warning;
        case Mb::IconInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton byDefault;
};

ButtonSet ButtonsOf(unsigned style) {
    switch (style & 0x0F) {
        case Mb::OkCancel: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok};
        case Mb::YesNoCancel: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes};
        case Mb::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes};
        default: return {QMessageBox::Ok, QMessageBox::Ok};
    }
}

int AnswerOf(int button) {
    switch (button) {
        case QMessageBox::Cancel: return Mb::IdCancel;
        case QMessageBox::Yes: return Mb::IdYes;
        case QMessageBox::No: return Mb::IdNo;
        default: return Mb::IdOk;
    }
}

// The answer a box gives when it is closed without a choice: Cancel where there is one, No for Yes/No.
int EscapeAnswer(unsigned style) {
    switch (style & 0x0F) {
        case Mb::OkCancel:
        case Mb::YesNoCancel: return Mb::IdCancel;
        case Mb::YesNo: return Mb::IdNo;
        default: return Mb::IdOk;
    }
}

// 134 is MainWindowStart::kAutoReadItem. Only the items listed here have their toggles followed by
// SetFrame; another checkable item needs an entry before workers can see the user's changes to it.
constexpr int kCheckableModes[] = {134, 268, 294};

}  // namespace

QtUserInterface::QtUserInterface() = default;
QtUserInterface::~QtUserInterface() = default;

bool QtUserInterface::RunOnUiThread(const std::function<void()>& call) {
    // Queuing and waiting here would block for good, since this thread is the one that serves the
    // queue.
    if (QThread::currentThread() == thread()) {
        call();
        return true;
    }
    if (Released()) return false;
    struct Wait {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        bool givenUp = false;
    };
    // Shared by the worker and the queued call, because either may outlive the other: a worker
    // that gives up returns while the call is still queued or running. For the same reason callers
    // must not capture references to their own locals.
    auto wait = std::make_shared<Wait>();
    // The call owns what it uses, so the worker may give up waiting while it runs; a call whose worker
    // gave up before it began is dropped (nobody would take its answer).
    QueueCall(this, [this, wait, call] {
        bool givenUp;
        {
            std::lock_guard hold(wait->lock);
            givenUp = wait->givenUp;
        }
        if (!givenUp && !m_shutdown) call();
        std::lock_guard hold(wait->lock);
        wait->finished = true;
        wait->done.notify_all();
    });
    // A release or the shut-down sets a flag without notifying this condition, so the wait wakes
    // every 50 ms to look at it. The lock is held when givenUp is set, so the queued call sees
    // either a waiting worker or one that has left.
    std::unique_lock hold(wait->lock);
    while (!wait->finished && !Released()) wait->done.wait_for(hold, std::chrono::milliseconds(50));
    if (!wait->finished) wait->givenUp = true;
    return wait->finished;
}

// Releases are counted, so they nest: after two of them, one resume still leaves the workers
// released.
void QtUserInterface::ReleaseWaitingThreads() { ++m_releases; }

void QtUserInterface::ResumeWaitingThreads() {
    if (m_releases > 0) --m_releases;
}

void QtUserInterface::ShutDown() { m_shutdown = true; }

int QtUserInterface::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    const std::string title = caption.empty() ? Resources::String(kStringAppTitle) : caption;
    if (m_unattended) return m_console.MessageBox(text, title, style);
    // Preset for a worker that gives up: a Yes/No box then answers No. The value is shared because
    // the box may still be open after the worker has returned.
    auto answer = std::make_shared<std::atomic<int>>(EscapeAnswer(style));
    RunOnUiThread([this, answer, text, title, style] { *answer = ShowBox(text, title, style); });
    return *answer;
}

int QtUserInterface::ShowBox(const std::string& text, const std::string& caption, unsigned style) {
    const ButtonSet set = ButtonsOf(style);
    QWidget* owner = (style & Mb::NoOwner) ? nullptr : static_cast<QWidget*>(m_frame);
    QMessageBox box(IconOf(style), QString::fromStdString(caption), QString::fromStdString(text), set.buttons, owner);
    box.setDefaultButton(set.byDefault);
    if (style & Mb::TopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    myClass::KeepTitleInView(box);
    const int button = box.exec();
    // clickedButton() is null when the box ended without a button, and the result of exec() then
    // names no choice.
    return box.clickedButton() ? AnswerOf(button) : EscapeAnswer(style);
}

bool QtUserInterface::HasMainWindow() const { return m_hasFrame; }

void QtUserInterface::SetFrame(CMainFrame* frame) {
    m_frame = frame;
    Host().SetOwner(frame);
    // Lets HasMainWindow answer on a worker without reading m_frame.
    m_hasFrame = frame != nullptr;
    if (!frame) return;
    for (int command : kCheckableModes) {
        QAction* action = frame->Action(command);
        if (!action) continue;
        // toggled is emitted only on a change, so the starting state has to be copied once by
        // hand.
        Mirror(command, action->isChecked());
        connect(action, &QAction::toggled, this, [this, command](bool checked) { Mirror(command, checked); });
    }
}

void QtUserInterface::Mirror(int commandId, bool checked) {
    std::lock_guard hold(m_checksLock);
    m_checks[commandId] = checked;
}

bool QtUserInterface::IsMenuItemChecked(int commandId) const {
    std::lock_guard hold(m_checksLock);
    auto it = m_checks.find(commandId);
    // An item that was never mirrored counts as unchecked.
    return it != m_checks.end() && it->second;
}

void QtUserInterface::SetMenuItemChecked(int commandId, bool checked) {
    // Mirrored before the widget is touched, so a worker that sets a mark and reads it back sees
    // the new value although the queued call has not run yet.
    Mirror(commandId, checked);
    auto check = [this, commandId, checked] {
        if (m_frame) m_frame->SetChecked(commandId, checked);
    };
    if (QThread::currentThread() == thread()) check();
    else QueueCall(this, check);
}

void QtUserInterface::ClearParameterView() {
    RunOnUiThread([this] {
        if (m_frame && m_frame->View()) m_frame->View()->DeleteAllItems();
    });
}

// ---- the main window ----

void QtUserInterface::PostMainWindowCommand(int commandId) {
    // Queued even from the user-interface thread, so this returns before the command runs. The
    // frame is tested inside the call because it may be gone by then.
    QueueCall(this, [this, commandId] {
        if (m_frame) m_frame->OnCommand(commandId);
    });
}

void QtUserInterface::ApplyNetworkSettings() {
    QueueCall(this, [this] {
        if (m_frame) m_frame->OnApplyNetworkSettings();
    });
}

void QtUserInterface::SaveToCommandFile() {
    RunOnUiThread([this] {
        if (m_frame) m_frame->OnSaveToCommandFile();
    });
}

// kDialogNotShown comes back for an unattended run, an unknown id, a worker that gave up, or an
// input/output state dialog without a current model or link.
int QtUserInterface::OpenDialog(int dialogId) {
    if (m_unattended) return kDialogNotShown;
    auto result = std::make_shared<std::atomic<int>>(kDialogNotShown);
    switch (dialogId) {
        case BaseDevice::CQVP01::kZeroAdjustmentDialog:
            RunOnUiThread([this, result] {
                CPageUstirovka page(m_frame);
                *result = page.Show();
            });
            break;
        case CStateInOutDlg::kDialogId:
            RunOnUiThread([result] {
                // Looked up when the call runs, not when it was queued, so the dialog gets the
                // device that is current at that moment.
                BaseDevice::CBaseDevice* model = BaseDevice::CBaseDevice::Of(AppContext::Instance().m_currentDevice);
                Device* link = g_device;
                if (!model || !link) return;
                // The document's, over no window of its own.
                CStateInOutDlg dialog(*model, *link, nullptr);
                dialog.exec();
                *result = Mb::IdCancel;
            });
            break;
        // The module calibrations: built on the current device link, over no window of their own.
        case Dialogs::CCalibrate1::kDialogId:
            RunOnUiThread([result] { *result = Dialogs::RunInputCalibration(); });
            break;
        case Dialogs::CCalibration::kDialogId:
            RunOnUiThread([result] { *result = Dialogs::RunOutputCalibration(); });
            break;
        case CConfigTreeDlg::kDialogId:
            RunOnUiThread([this, result] {
                // The dialog is given the address of this local, which outlives it. Cancelling
                // returns 0, the same as accepting with no bit set.
                int bits = 0;
                CConfigTreeDlg dialog(&bits, true, m_frame);
                *result = dialog.exec() == QDialog::Accepted ? bits : 0;
            });
            break;
        default: break;
    }
    return *result;
}

void QtUserInterface::InsertMenuItem(int popup, int beforeCommand, int command, const std::string& text) {
    RunOnUiThread([this, popup, beforeCommand, command, text] {
        if (m_frame) m_frame->InsertModelMenuItem(popup, beforeCommand, command, QString::fromStdString(text));
    });
}

int QtUserInterface::OpenWizard(const WizardRequest& request) {
    if (m_unattended) return kDialogNotShown;
    auto result = std::make_shared<std::atomic<int>>(kDialogNotShown);
    // The request is captured by value, since a worker that gives up may destroy its own. Without
    // a calibration environment the result stays kDialogNotShown.
    RunOnUiThread([this, result, request] {
        if (const auto environment = Calibration::CurrentEnvironment())
            *result = Calibration::RunWizard(request, *environment, m_frame);
    });
    return *result;
}

void QtUserInterface::UpdateAllViews() {
    RunOnUiThread([this] {
        if (m_frame && m_frame->View()) m_frame->View()->OnUpdate();
    });
}

void QtUserInterface::SetWaitCursor(bool on) {
    RunOnUiThread([this, on] {
        if (on) {
            // Qt stacks override cursors, so two calls with true need two with false. The count is
            // touched only on the user-interface thread and needs no lock; at 0 a further false is
            // ignored, which leaves override cursors set elsewhere in place.
            ++m_waitCursors;
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (m_waitCursors > 0) {
            --m_waitCursors;
            QApplication::restoreOverrideCursor();
        }
    });
}
