// What the model, the link and the device models ask of the user interface.
//
// Those layers use no Qt. Wherever they show a message box, drive the exchange dialog, read a mode's check
// mark or need a window, they call this interface; the application implements it with widgets and the
// tests replace it with a recording fake. Calls may come from any thread: the implementation marshals
// them onto the user-interface thread.
#pragma once

#include <functional>
#include <string>

class DeviceModelHooks;

// Message box styles and answers. Fixed numbers, so that a style can be written down and compared in the
// tests and in the texts that name it.
namespace Mb {
inline constexpr unsigned Ok = 0x00;
inline constexpr unsigned OkCancel = 0x01;
inline constexpr unsigned YesNoCancel = 0x03;
inline constexpr unsigned YesNo = 0x04;
inline constexpr unsigned IconStop = 0x10;
inline constexpr unsigned IconQuestion = 0x20;
inline constexpr unsigned IconWarning = 0x30;
inline constexpr unsigned IconInformation = 0x40;
inline constexpr unsigned SystemModal = 0x1000;
inline constexpr unsigned TopMost = 0x40000;
// The box has no owner window: it stands on its own, above no main window.
inline constexpr unsigned NoOwner = 0x80000000u;

inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;

// The answer of a box nobody can answer: OK, No, Cancel.
int DefaultAnswer(unsigned style);
}  // namespace Mb

// String 57344: the application's title, the caption of most message boxes.
inline constexpr int kStringAppTitle = 57344;

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal message box; an empty caption means the application's title. Returns the answer (Mb::Id*).
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned style) = 0;

    // Whether a main window exists (several operations do nothing without one).
    virtual bool HasMainWindow() const = 0;

    // Check marks of the mode items of the main menu (134 automatic read, 268 immediate write, ...).
    virtual bool IsMenuItemChecked(int commandId) const = 0;
    virtual void SetMenuItemChecked(int commandId, bool checked) = 0;

    // Deletes every row of the main window's active parameter view, when there is one (the trees the rows
    // show are about to go).
    virtual void ClearParameterView() {}

    // ---- the exchange dialog "Прибор <==> программа" ----
    // Runs on the user-interface thread while the dialog is modal.
    struct ExchangeDialogCalls {
        // Once, when the dialog has been shown: starts the operation.
        std::function<void()> opened;
        // The "Прервать!" button (also Enter, Escape and the window's close button). The dialog stays
        // open: the operation closes it when it has seen the request.
        std::function<void()> abort;
    };
    // What the dialog shows besides its log; an empty text or a negative number leaves that part alone.
    struct ExchangeDialogState {
        std::string elapsed;  // "%H:%M:%S"
        std::string counter;  // "%i из %i"
        int total = -1;       // the progress bar's range 0..total
        int position = -1;
    };
    // Shows the modal dialog with this title (a titled operation code) and returns when it has closed;
    // false when it could not be shown.
    virtual bool RunExchangeDialog(int /*operation*/, const std::string& /*title*/, const ExchangeDialogCalls&) {
        return false;
    }
    // Whether a person can see the dialog. Its closing text waits to be read only when someone can: a
    // batch run without a display has nobody to wait for. May be asked from any thread.
    virtual bool SomeoneSeesTheDialog() const { return true; }
    // The next three may come from any thread and return at once; they reach the dialog in the order they
    // were made and do nothing when no dialog is open.
    virtual void ExchangeDialogAddLine(const std::string& /*line*/, bool /*scrollToEnd*/) {}
    virtual void UpdateExchangeDialog(const ExchangeDialogState&) {}
    virtual void CloseExchangeDialog() {}

    // ---- the main window ----
    // Posts a menu command to the main window (139 read all); returns at once.
    virtual void PostMainWindowCommand(int /*commandId*/) {}
    // Posts the request to apply new network settings to the main window; returns at once.
    virtual void ApplyNetworkSettings() {}
    // Has the main window save the document to the batch run's command file and returns when it is saved.
    // Also called on the user-interface thread itself.
    virtual void SaveToCommandFile() {}
    // Runs dialog N modally and returns its result; kDialogNotShown when there is no such dialog. The
    // device models' calibrations: 358 the zero adjustment (CPageUstirovka), 334 the input modules'
    // calibration (Dialogs::CCalibrate1), 336 the output modules' (Dialogs::CCalibration). Each is built
    // with the active document, without a parent window. 358 and 322, the input/output state of the
    // current model (over no window), end with Mb::IdCancel; 334 and 336 with Mb::IdOk when the
    // calibration went on to its end, else Mb::IdCancel; 317 the configuration tree gives the picked
    // options' bit set, or 0 when it was left with "Выход".
    static constexpr int kDialogNotShown = -1;
    virtual int OpenDialog(int /*dialogId*/) { return kDialogNotShown; }

    // ---- the calibration wizards of the module models ----
    // The calibration layer builds the sheet of `wizard` with the active document and `model` (the model
    // whose calibrate operation asks: the sheet's device model, which gives the step texts, the mode code
    // and the step-done tests), adds its pages in this order, switches it to wizard mode and runs it
    // modally:
    //   OffsetSlope       CmySheet: CCodeBasePage, COffsetPage, CScalePage, CSavePage, CErrorPage
    //   MutualInductance  CmySheet: CalibrationMI::CPage1MI, CMinPage, CMaxPage, CSaveMIPage,
    //                     CUserTablePage, CUserMeasuringPage
    //   Ph                CalibrationPH::CSheetPH: CCodePage, CStep1Page, CStep2Page, CSavePHPage, CErrorPage
    //   StrainGauge       CalibrationSG::CSheetSG: CPage1MI, CMinPage, CMaxPage, CSaveSGPage, CUserMinPage,
    //                     CUserMaxPage, CUserSavePage
    //   Meter             CalibrationQVM::CSheetQVM: CCodePage, CStep1Page, CStep2Page, CStep3Page (only
    //                     when `steps` is 4), CEndPage, CErrorPage
    enum class Wizard { OffsetSlope, MutualInductance, Ph, StrainGauge, Meter };
    struct WizardRequest {
        Wizard wizard;
        DeviceModelHooks* model = nullptr;
        int steps = 0;  // the meter wizard's calibration steps: 3, or 4 with its third-step page
        bool operator==(const WizardRequest&) const = default;
    };
    // The wizard's modal result; kDialogNotShown when there is no such wizard.
    virtual int OpenWizard(const WizardRequest& /*request*/) { return kDialogNotShown; }

    // Inserts a text item of command `command` before the item of command `beforeCommand` in pop-up
    // `popup` (counted from 0) of the main window's menu, in the menu's own look; nothing without a main
    // window or without that item.
    virtual void InsertMenuItem(int /*popup*/, int /*beforeCommand*/, int /*command*/, const std::string& /*text*/) {}
    // Redraws every view of the document after its values changed.
    virtual void UpdateAllViews() {}
    virtual void SetWaitCursor(bool /*on*/) {}

    // Called on the user-interface thread around its join of the exchange threads: from the release to
    // the resume, a call of a worker thread that waits for the user-interface thread (a message box, the
    // save) returns at once with its default answer, or the join would never end; what was asked in that
    // time is dropped. Afterwards the workers' questions reach the user again.
    virtual void ReleaseWaitingThreads() {}
    virtual void ResumeWaitingThreads() {}
    // The program is closing: from now on such calls return their default at once, for good.
    virtual void ShutDown() {}
};

// The interface in use before the application installs its own, and in tools without a window: it answers
// every question with its default (OK, No) and reports the text on standard error.
class ConsoleUserInterface : public UserInterface {
public:
    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    bool HasMainWindow() const override { return false; }
    bool IsMenuItemChecked(int) const override { return false; }
    void SetMenuItemChecked(int, bool) override {}
};
