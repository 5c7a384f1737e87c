/*
 * Connects the pH wizard's widgets to PhCalibration: page 1 settles the mode, a solution page
 * writes its buffer value and waits, and the last page stores the result. The pages reach the same
 * calibration object through the sheet, so the mode set on page 1 decides the later labels and the
 * page that follows. Live values arrive in OnReading while the sheet's reading thread runs. A
 * point ends when a status reading says so, not when Next is pressed.
 */
#include "PhPages.h"

#include "CSheetPH.h"
#include "calibration/wizard/AccessCode.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace CalibrationPH {

namespace {

// Qt selects the first item added to an empty list, so the selection is cleared after filling, not
// before.
void Fill(QComboBox* list, std::initializer_list<const char*> items) {
    list->clear();
    for (const char* item : items) list->addItem(QString::fromUtf8(item));
    list->setCurrentIndex(-1);
}

void SetLabel(QLabel* label, const char* text) { label->setText(QString::fromUtf8(text)); }

}  // namespace

// ---- page 1 ----

CCodePage::CCodePage(CSheetPH* sheet) : CCodeBasePage(sheet, "Шаг 1"), m_ph(sheet) {}

void CCodePage::OnInitDialog() {
    SetLabel(m_form.kindLabel, "Выберите тип юстировки:");
    SetLabel(m_form.userKindLabel, "Выберите число точек для юстировки:");
    Fill(m_form.kindList, {"Юстировка pH", "Юстировка ОВП"});
    Fill(m_form.userKindList, {"1 точка", "2 точки"});
}

// The code is checked at each press. The first accepted press only checks the settings and shows
// the lists; a later one takes the mode from them.
int CCodePage::OnWizardNext() {
    const Wizard::AccessCode code(Wizard::kPhAccessCode);
    if (code.Check(m_form.code->text().toStdString()) != Wizard::AccessCode::Verdict::Right) return kStay;
    PhCalibration& ph = m_ph->Calibration();
    // True until the settings are confirmed: after that the list is visible and has a selection,
    // so the question is not asked again.
    if (m_form.kindList->currentIndex() < 0 && m_form.kindList->isHidden()) {
        switch (ph.CheckParameters()) {
            case PhCalibration::Check::Stay: break;
            case PhCalibration::Check::Declined: Sheet()->EndWizard(CmySheet::kFinishResult); break;
            case PhCalibration::Check::Confirmed:
                // Preselects pH (item 0) and two points (item 1), which is mode 1 if the engineer
                // changes nothing.
                m_form.kindList->setCurrentIndex(0);
                m_form.userKindList->setCurrentIndex(1);
                for (QWidget* w : std::initializer_list<QWidget*>{m_form.kindLabel, m_form.kindList,
                                                                  m_form.userKindLabel, m_form.userKindList})
                    w->show();
                break;
        }
        // Stays even after a confirmation, so that the engineer sees the lists before Next takes
        // their selections.
        return kStay;
    }
    if (m_form.userKindList->currentIndex() < 0) return kStay;
    ph.ChooseMode(m_form.kindList->currentIndex(), m_form.userKindList->currentIndex());
    return kGoOn;
}

// ---- the buffer solutions ----

CPhStepPage::CPhStepPage(CSheetPH* sheet, std::string title, int step)
    : CWizardPage(sheet, std::move(title)), m_ph(sheet), m_step(step), m_form(this) {}

// The first field is filled from readings and is therefore read-only; the second takes the typed
// buffer value.
void CPhStepPage::OnInitDialog() {
    SetLabel(m_form.thirdLabel, "Текущее значение температуры, C:");
    m_form.first->setReadOnly(true);
    for (QLabel* unit : {m_form.firstUnit, m_form.secondUnit, m_form.thirdUnit}) unit->hide();
}

void CPhStepPage::OnSetActive() {
    const PhCalibration& ph = m_ph->Calibration();
    // The labels follow the mode chosen now, which may differ from the last visit's.
    SetLabel(m_form.firstLabel, PhCalibration::CurrentLabel(ph.m_mode));
    SetLabel(m_form.secondLabel, PhCalibration::TypedLabel(ph.m_mode));
    Wizard::SetFieldText(m_form.instruction, PhCalibration::Instruction(m_step, ph.m_mode));
    for (const CReading& record : ph.WatchedReadings(Wizard::ValuesForm::kFirstField, Wizard::ValuesForm::kThirdField))
        m_ph->AddReading(record);
    // A set temperature has no reading record, so nothing else would fill this field.
    if (const auto fixed = ph.FixedTemperature()) m_form.third->setText(QString::fromStdString(*fixed));
    m_ph->StartReadingThread();
}

// The thread is stopped before the records it polls are removed.
bool CPhStepPage::OnKillActive() {
    m_ph->StopReadingThread();
    m_ph->RemoveAllReadings();
    return true;
}

// Starts the point but never leaves the page itself: the page change comes from OnReading.
int CPhStepPage::OnWizardNext() {
    PhCalibration& ph = m_ph->Calibration();
    const auto buffer = PhCalibration::AcceptBuffer(m_form.second->text().toStdString());
    if (!buffer) return kStay;
    // Both buttons stay off during the write and the wait, so the point cannot be started twice or
    // left halfway.
    m_ph->EnableButton(CmySheet::Button::Next, false);
    m_ph->EnableButton(CmySheet::Button::Back, false);
    m_ph->StopReadingThread();
    if (!ph.WriteBuffer(m_step, *buffer)) {
        // Nothing to wait for: the page goes on watching, for another try.
        m_ph->EnableButton(CmySheet::Button::Next, true);
        m_ph->EnableButton(CmySheet::Button::Back, true);
        m_ph->StartReadingThread();
        return kStay;
    }
    // The second point's value and temperature go on showing while it waits.
    if (m_step == 1) m_ph->RemoveAllReadings();
    // The status word joins the records only after the buffer value was written. Its field number
    // 0 is not used, because OnReading handles status readings before it looks for a field.
    m_ph->AddReading({0, ph.Status()});
    m_ph->StartReadingThread();
    m_ph->StartWaiting(PhCalibration::kPointTimeLimitMs);
    return kStay;
}

void CPhStepPage::OnReading(const Wizard::Reading& reading) {
    if (PhCalibration::IsStatus(reading)) {
        if (!PhCalibration::PointDone(reading)) return;
        m_ph->StopWaiting();
        // The buttons belong to the sheet, so they must be enabled again before the next page
        // appears.
        m_ph->EnableButton(CmySheet::Button::Next, true);
        m_ph->EnableButton(CmySheet::Button::Back, true);
        if (m_ph->Calibration().SecondPointFollows(m_step))
            m_ph->SetActivePage(m_ph->FindPage<CStep2Page>());
        else
            m_ph->SetActivePage(m_ph->FindPage<CSavePHPage>());
        return;
    }
    QLineEdit* field = m_form.Field(reading.field);
    const QString value = QString::fromStdString(reading.value);
    // Writing only a changed value keeps the cursor and selection of the field from being reset at
    // each poll.
    if (field && field->text() != value) field->setText(value);
}

// ---- the store ----

CSavePHPage::CSavePHPage(CSheetPH* sheet) : CSavePage(sheet, "Сохранение коэффициентов"), m_ph(sheet) {}

// The sheet's Back button may still read "Повторить" here; the other pages need its usual text.
bool CSavePHPage::OnKillActive() {
    Sheet()->SetButtonText(CmySheet::Button::Back, CmySheet::kBackText);
    return true;
}

int CSavePHPage::OnWizardBack() {
    Sheet()->SetActivePage(Sheet()->FindPage<CCodePage>());
    // The page has already been switched above, so the sheet must not make its own step back.
    return kStay;
}

// False keeps the wizard open. On a repeat Finish is disabled as well, which leaves Back as the
// way on.
bool CSavePHPage::OnWizardFinish() {
    switch (m_ph->Calibration().Save()) {
        case PhCalibration::Store::Failed: return false;
        case PhCalibration::Store::Repeat:
            Sheet()->SetButtonText(CmySheet::Button::Back, "Повторить");
            Sheet()->SetWizardButtons(CmySheet::kBack | CmySheet::kDisabledFinish);
            PhCalibration::TellRepeat();
            return false;
        case PhCalibration::Store::Done: break;
    }
    return true;
}

}  // namespace CalibrationPH
