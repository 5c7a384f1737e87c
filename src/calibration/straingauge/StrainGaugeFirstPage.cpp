/*
 * Collects the code, kind, channel and sensitivity and hands them to the calibration object, whose
 * answer picks the next page. The lists are filled once at initialisation; afterwards the chosen
 * kind controls which of them are visible, and that visibility in turn decides which channel is
 * passed on.
 */
#include "StrainGaugeFirstPage.h"

#include "CSheetSG.h"
#include "UserPages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace CalibrationSG {

namespace {

void Fill(QComboBox* list, const std::vector<std::string>& items) {
    list->clear();
    for (const std::string& item : items) list->addItem(QString::fromStdString(item));
    // Adding items to an empty combo box selects the first one; -1 undoes that, so an untouched
    // list reports "none chosen".
    list->setCurrentIndex(-1);
}

}  // namespace

CPage1MI::CPage1MI(CSheetSG* sheet) : CAccessCodePage(sheet), m_sheet(sheet) {}

void CPage1MI::OnInitDialog() {
    StrainGaugeCalibration& work = m_sheet->Work();
    Fill(m_form.userKindList, work.ChannelItems());
    m_form.kindLabel->setText(QString::fromUtf8("Выберите тип юстировки:"));
    // The order must match the Kind values, because the list index is used as the kind: 0 is
    // Factory, 1 is User.
    Fill(m_form.kindList, {"заводская", "пользовательская"});
    Fill(m_form.sensitivityList, work.SensitivityItems());
    m_form.userKindLabel->setText(QString::fromUtf8("\nВыберите калибруемый канал:"));
    connect(m_form.kindList, &QComboBox::currentIndexChanged, this, &CPage1MI::OnSelchangeType);
}

void CPage1MI::OnSelchangeType() {
    const int kind = m_form.kindList->currentIndex();
    const bool factory = kind == StrainGaugeCalibration::Factory;
    m_form.sensitivityLabel->setVisible(factory);
    m_form.sensitivityList->setVisible(factory);
    const bool channels = m_sheet->Work().ChannelCount() >= 2 && kind >= 0;
    m_form.userKindLabel->setVisible(channels);
    m_form.userKindList->setVisible(channels);
}

int CPage1MI::OnWizardNext() {
    const int kind = m_form.kindList->currentIndex();
    // isVisibleTo asks whether the list itself was hidden within the page. A hidden list has index
    // -1, which would read as "none chosen", so channel 0 is passed instead.
    const int channel = m_form.userKindList->isVisibleTo(this) ? m_form.userKindList->currentIndex() : 0;
    const int sensitivity = m_form.sensitivityList->currentIndex();
    switch (m_sheet->Work().Next(m_form.code->text().toStdString(), kind, channel, sensitivity)) {
        case StrainGaugeCalibration::FirstStep::ShowKinds:
            m_form.kindLabel->show();
            m_form.kindList->setCurrentIndex(StrainGaugeCalibration::User);
            // currentIndexChanged is not emitted when User is already selected, so the visibility
            // is also updated directly.
            OnSelchangeType();
            m_form.kindList->show();
            return kStay;
        case StrainGaugeCalibration::FirstStep::UserLowerPoint:
            // The user steps do not follow this page in sequence: the page is switched by type,
            // and kStay prevents a further step.
            m_sheet->SetActivePage(m_sheet->FindPage<CUserMinPage>());
            return kStay;
        case StrainGaugeCalibration::FirstStep::FactoryLowEnd: return kGoOn;
        case StrainGaugeCalibration::FirstStep::Stay: break;
    }
    return kStay;
}

}  // namespace CalibrationSG
