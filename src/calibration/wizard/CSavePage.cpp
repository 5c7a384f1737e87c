/*
 * Asks the engineer to confirm and has the device store its coefficients; only Finish is offered,
 * labelled for saving.
 */
#include "CSavePage.h"

#include "CmySheet.h"
#include "OffsetSlopeSteps.h"

namespace {
constexpr const char* kInstruction =
    "Для сохранения юстировочных коэффициентов в энергонезависимой памяти прибора нажмите кнопку «Сохранить».";
}

CSavePage::CSavePage(CmySheet* sheet, std::string title) : CWizardPage(sheet, std::move(title)), m_form(this) {}

void CSavePage::OnSetActive() {
    Wizard::SetFieldText(m_form.instruction, kInstruction);
    Sheet()->SetWizardButtons(CmySheet::kFinish);
    Sheet()->SetButtonText(CmySheet::Button::Finish, "Сохранить");
}

// False keeps the sheet open, so after a failed store the engineer can press the button again.
bool CSavePage::OnWizardFinish() { return OffsetSlope::Store(Sheet()->Link()); }
