// A page of a wizard's sheet (CmySheet). The sheet calls its pages: OnInitDialog once before the page is
// first shown, OnSetActive whenever it becomes the active page, OnKillActive before it is left for another
// page, and the handlers of the wizard's buttons.
#pragma once

#include <QWidget>

#include <optional>
#include <string>

class CmySheet;

namespace Wizard {
struct Reading;
}

class CWizardPage : public QWidget {
    Q_OBJECT
public:
    // What OnWizardNext and OnWizardBack return: go on to the next (previous) page, or stay (the page may
    // have switched to another page itself).
    static constexpr int kGoOn = 0;
    static constexpr int kStay = 1;

    CWizardPage(CmySheet* sheet, std::string title);

    CmySheet* Sheet() const { return m_sheet; }
    // Shown as the sheet's caption and above the page while the page is active.
    const std::string& Title() const { return m_title; }

    virtual void OnInitDialog() {}
    virtual void OnSetActive() {}
    // False keeps the page.
    virtual bool OnKillActive() { return true; }
    virtual int OnWizardBack() { return kGoOn; }
    virtual int OnWizardNext() { return kGoOn; }
    // True ends the wizard with the Finish result.
    virtual bool OnWizardFinish() { return true; }
    // A reading of the sheet's polling thread, on the user-interface thread, while the page is active.
    virtual void OnReading(const Wizard::Reading& /*reading*/) {}
    // A live voltage (nothing when its read failed), likewise.
    virtual void OnVoltage(std::optional<float> /*volts*/) {}

private:
    friend class CmySheet;
    CmySheet* m_sheet;
    std::string m_title;
    bool m_initialised = false;
};
