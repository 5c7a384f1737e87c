// The sheet of a calibration wizard: a dialog with a stack of pages and the wizard's buttons "< Назад",
// "Далее >" (or "Готово" in its place), "Отмена", which the pages drive with these calls:
//   - SetActivePage by index or page, FindPage by kind (a page of a derived class is found by its base);
//   - SetWizardButtons with the button flags below, EnableButton, SetButtonText (a renamed button keeps its
//     text from page to page until it is renamed again);
//   - an OnWizardNext or OnWizardBack that returns CWizardPage::kStay stays on the page;
//   - numbered timers (SetTimer, KillTimer, OnTimer) measured on the wizard's clock;
//   - readings and voltages posted from a polling thread reach the active page on the user-interface thread,
//     unless the sheet drops them (those of a run stopped since, read for the page that stopped it).
// The modal result is kFinishResult after Finish, Mb::IdCancel after "Отмена", Escape or the window's close
// button, or what EndWizard was given. Before the dialog closes, DestroyWindow lets a sheet stop what works
// for it.
#pragma once

#include "CWizardPage.h"
#include "PollingReader.h"
#include "SheetTimers.h"
#include "WizardEnvironment.h"

#include <QDialog>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace BaseDevice {
class CBaseDevice;
}

class CmySheet : public QDialog {
    Q_OBJECT
public:
    // The wizard-button flags of SetWizardButtons; combinations are sums.
    static constexpr unsigned kBack = 1;
    static constexpr unsigned kNext = 2;
    static constexpr unsigned kFinish = 4;
    static constexpr unsigned kDisabledFinish = 8;
    // The id of the Finish button, the modal result of a finished wizard.
    static constexpr int kFinishResult = 12325;

    enum class Button { Back, Next, Finish, Cancel };
    // The buttons' own texts, which a page that renamed one gives back.
    static constexpr const char* kBackText = "< Назад";
    static constexpr const char* kNextText = "Далее >";
    static constexpr const char* kFinishText = "Готово";
    static constexpr const char* kCancelText = "Отмена";

    // `deviceModel` (may be null) gives the pages their model-specific texts.
    explicit CmySheet(const Wizard::Environment& environment, BaseDevice::CBaseDevice* deviceModel = nullptr,
                      QWidget* parent = nullptr);
    ~CmySheet() override;

    BaseDevice::CBaseDevice* m_deviceModel;

    DeviceLink& Link() const { return m_environment.link; }
    DocumentAccess* Document() const { return m_environment.document; }

    // ---- pages ----
    // The sheet takes the page; pages keep the order of adding. The first is activated when the sheet is
    // first shown.
    void AddPage(CWizardPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CWizardPage* GetPage(int index) const;
    int GetPageIndex(const CWizardPage* page) const;
    CWizardPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // The active page's OnKillActive may refuse; then nothing changes and the result is false.
    bool SetActivePage(int index);
    bool SetActivePage(CWizardPage* page) { return SetActivePage(GetPageIndex(page)); }
    // The first page, in the order of adding, that is a `Page`; null when none is.
    // The wizard's error page (CErrorPage) with this message; false when the wizard has none.
    bool ShowErrorPage(const std::string& message);
    template <class Page>
    Page* FindPage() const {
        for (CWizardPage* page : m_pages)
            if (auto* found = dynamic_cast<Page*>(page)) return found;
        return nullptr;
    }

    // ---- buttons ----
    // Back is enabled by kBack, Next by kNext; with kFinish or kDisabledFinish "Готово" takes the place of
    // "Далее >", enabled only by kFinish.
    void SetWizardButtons(unsigned flags);
    void EnableButton(Button button, bool enable);
    void SetButtonText(Button button, const std::string& text);
    QPushButton* ButtonOf(Button button) const;
    // Left of the buttons: where a sheet shows that it is waiting for the device.
    QHBoxLayout* StatusArea() const { return m_statusArea; }

    // ---- timers ----
    void SetTimer(int id, int periodMs);
    void KillTimer(int id);
    bool IsTimerSet(int id) const { return m_timers.IsSet(id); }
    // Fires every timer whose time has come on the clock (the sheet looks a few times a second by itself).
    void CheckTimers();

    // ---- from the polling threads (any thread) ----
    void PostReading(Wizard::Reading reading);
    // `run` is the voltage thread's run that read it.
    void PostVoltage(std::optional<float> volts, unsigned run);

    // Runs the wizard modally; the modal result.
    int DoModal() { return exec(); }
    // Ends the wizard with this modal result.
    void EndWizard(int result) { done(result); }

    void done(int result) override;
    void reject() override;

protected:
    // A timer of the sheet is due. The base kills timers 1 and 2 and does nothing else.
    virtual void OnTimer(int id);
    virtual void DestroyWindow() {}
    // Whether a posted reading still goes to the active page.
    virtual bool AcceptsReading(const Wizard::Reading& /*reading*/) const { return true; }
    virtual bool AcceptsVoltage(unsigned /*run*/) const { return true; }
    void showEvent(QShowEvent* event) override;

private:
    void OnBack();
    void OnNext();
    void OnFinish();
    void DeliverReading(const Wizard::Reading& reading);
    void UpdateDefaultButton();

    Wizard::Environment m_environment;
    std::vector<CWizardPage*> m_pages;
    int m_active = -1;
    bool m_destroyed = false;
    Wizard::SheetTimers m_timers;
    QTimer m_timerTick;

    QLabel* m_title = nullptr;
    QStackedWidget* m_stack = nullptr;
    QHBoxLayout* m_statusArea = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};
