/*
 * Lets the engineer fill the point table and stores it on Finish, with one class serving both the
 * typed and the measured variant. The table is created once at initialization and fitted each time
 * the page becomes active. The count field decides how many rows are enabled, and only those are
 * handed to the calibration work. A measured inductance goes through the same ApplyValue as a
 * typed one.
 */
#include "CUserTablePage.h"

#include "InductanceWizard.h"
#include "calibration/wizard/CmySheet.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace CalibrationMI {

namespace {

// In quarters of the average character width: 280 units are 70 characters, so 490 pixels at a
// width of 7.
constexpr int kPageWidthUnits = 280;

}  // namespace

CUserTablePage::CUserTablePage(CmySheet* sheet, bool measuring) : CWizardPage(sheet, "Шаг 2"), m_measuring(measuring) {
    BuildForm();
}

void CUserTablePage::BuildForm() {
    m_countLabel = new QLabel(QString::fromUtf8("Количество точек:"), this);
    m_count = new QLineEdit(this);
    m_count->setFixedWidth(m_count->fontMetrics().averageCharWidth() * 8);
    m_apply = new QPushButton(QString::fromUtf8("Применить"), this);
    // Enter in the count field applies it, never the sheet's Finish.
    m_apply->setAutoDefault(false);
    m_table = new myClass::CPointsTableCtrl(this);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_countLabel);
    countRow->addWidget(m_count);
    countRow->addWidget(m_apply);
    countRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(countRow);
    layout->addWidget(m_table, 1);
    setMinimumWidth(fontMetrics().averageCharWidth() * kPageWidthUnits / 4);
    connect(m_apply, &QPushButton::clicked, this, &CUserTablePage::ApplyPointCount);
    connect(m_count, &QLineEdit::returnPressed, this, &CUserTablePage::ApplyPointCount);
}

void CUserTablePage::OnInitDialog() {
    m_table->CreatePoints(m_measuring);
    // The callback captures this page, which is the table's parent and so outlives it.
    m_table->SetMeasure([this](int row, Parameter& measuring) { MeasureRow(row, measuring); });
    // Only fills the field; the rows follow when OnSetActive applies the count.
    m_count->setText(QStringLiteral("2"));
}

void CUserTablePage::OnSetActive() {
    // The widths follow the table as it is laid out now, on the shown page.
    m_table->FitColumns();
    // Applied on each activation, so the enabled rows agree with the field even if it was edited
    // without pressing the button.
    ApplyPointCount();
    Sheet()->SetWizardButtons(CmySheet::kBack | CmySheet::kFinish);
    Sheet()->SetButtonText(CmySheet::Button::Finish, "Сохранить");
}

int CUserTablePage::OnWizardBack() {
    // Goes to the first page by index, because this page is reached by a jump and the page before
    // it in order need not be the one the engineer came from. kStay keeps the sheet from moving
    // once more.
    Sheet()->SetActivePage(0);
    return kStay;
}

void CUserTablePage::ApplyPointCount() {
    // A text that gives no count leaves the rows as they were.
    if (const auto count = InductanceCalibration::PointCount(m_count->text().toStdString())) m_table->SetPointCount(*count);
}

void CUserTablePage::MeasureRow(int row, Parameter& measuring) {
    const InductanceCalibration work = WorkOf(*Sheet());
    if (!work.HasDocument()) return;
    const auto inductance = work.Measure(measuring);
    // Written as text with six decimals, so the cell's object takes it like a typed value. A
    // failed measurement leaves the old inductance in place.
    if (inductance) m_table->ApplyValue(row, myClass::CPointsTableCtrl::kInductanceColumn, Text::Format("%f", double{*inductance}));
}

bool CUserTablePage::OnWizardFinish() {
    // One count serves both lists, so each inductance is paired with the quantity of its own row.
    const int count = m_table->EnabledPointCount();
    const auto inductances = m_table->Inductances(count);
    const auto quantities = m_table->Quantities(count);
    // Any result other than Closed returns false, and the engineer keeps the page with its values.
    return WorkOf(*Sheet()).StoreTable(inductances, quantities) == InductanceCalibration::Finish::Closed;
}

}  // namespace CalibrationMI
