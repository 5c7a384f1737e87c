#include "CErrorPage.h"

#include "CmySheet.h"

namespace {
constexpr const char* kRepeatNote = "Для того чтобы повторить операцию юстировки нажмите кнопку «Повторить».";
}

CErrorPage::CErrorPage(CmySheet* sheet) : CWizardPage(sheet, "Ошибка юстировки"), m_form(this) {}

void CErrorPage::OnSetActive() {
    Sheet()->SetWizardButtons(CmySheet::kFinish);
    Sheet()->SetButtonText(CmySheet::Button::Finish, "Повторить");
    Sheet()->SetButtonText(CmySheet::Button::Cancel, "Выход");
    // Shown each time from the message as the wizard set it, so the note never stands twice.
    const std::string shown = m_message.empty() ? kRepeatNote : m_message + "\r\n\r\n" + kRepeatNote;
    Wizard::SetFieldText(m_form.message, shown);
}

bool CErrorPage::OnKillActive() {
    Sheet()->SetButtonText(CmySheet::Button::Cancel, CmySheet::kCancelText);
    // The pages after a repeat finish with their own word, not "Повторить".
    Sheet()->SetButtonText(CmySheet::Button::Finish, CmySheet::kFinishText);
    return true;
}

bool CErrorPage::OnWizardFinish() {
    Sheet()->SetActivePage(0);
    return false;
}
