/*
 * Starts the scale step on the device and then locks Back and Next while the sheet's timer runs.
 */
#include "CScalePage.h"

#include "CmySheet.h"
#include "OffsetSlopeSteps.h"

namespace {
constexpr const char* kInstruction =
    "1) Подайте на вход первого канала максимальный сигнал для выбранного датчика.\r\n\r\n2) Нажмите кнопку "
    "«Продолжить», чтобы выполнить юстировку масштаба.";
}

CScalePage::CScalePage(CmySheet* sheet) : CWizardPage(sheet, "Шаг 3"), m_form(this) {}

void CScalePage::OnSetActive() { Wizard::SetFieldText(m_form.instruction, kInstruction); }

bool CScalePage::OnKillActive() {
    // Undoes the lock of OnWizardNext, as the buttons belong to the sheet and would stay disabled
    // on the following page.
    Sheet()->EnableButton(CmySheet::Button::Next, true);
    Sheet()->EnableButton(CmySheet::Button::Back, true);
    return true;
}

int CScalePage::OnWizardNext() {
    OffsetSlope::StartScale(Sheet()->Link());
    Sheet()->EnableButton(CmySheet::Button::Next, false);
    Sheet()->EnableButton(CmySheet::Button::Back, false);
    Sheet()->SetTimer(kScaleTimer, kScaleTimerMs);
    return kStay;
}
