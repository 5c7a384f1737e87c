/*
 * Lists the offered device types in a one-column table and stores the chosen one in the
 * application context. A row's index doubles as the type number: OnInitDialog inserts the rows in
 * type order, and OnOK writes the selected row straight to m_deviceType.
 */
#include "CSelectDeviceDlg.h"

#include "controls/grid/CSetupTableCtrl.h"

#include "model/AppContext.h"
#include "model/DeviceTypes.h"
#include "resources/StringTable.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kStringChooseFirst = 201;  // "Предварительно следует выбрать прибор из списка!"
constexpr int kStringDeviceName = 202;   // "Имя прибора"
// The device types offered: ZEF10 and ZEF100.
constexpr int kOfferedTypes = 2;

}  // namespace

CSelectDeviceDlg::CSelectDeviceDlg(QWidget* parent) : QDialog(parent), m_table(new myClass::CSetupTableCtrl(this)) {
    setWindowTitle(QStringLiteral("Выберите прибор"));
    m_table->setMinimumWidth(240);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Отмена"), QDialogButtonBox::RejectRole);
    // OK goes to OnOK rather than accept, so the check for a chosen row comes first; Enter takes
    // the same way through the default button.
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectDeviceDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectDeviceDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    OnInitDialog();
}

void CSelectDeviceDlg::OnInitDialog() {
    m_table->InsertColumn(0, Resources::String(kStringDeviceName), Qt::AlignLeft, m_table->GetClientWidth());
    // Type 0 lands in row 0 and type 1 in row 1. Sorting or filtering the rows would break OnOK,
    // which relies on this.
    for (int type = 0; type < kOfferedTypes; ++type) {
        m_table->InsertItem(type, DeviceTypeDisplayName(type));
        m_table->SetRowData(type, -1, nullptr, myClass::CellReadOnly);
    }
    m_table->FitHeightToRows();
    FitColumn();
}

void CSelectDeviceDlg::FitColumn() {
    const int width = m_table->GetClientWidth();
    m_table->SetColumnWidths(std::span<const int>(&width, 1));
}

void CSelectDeviceDlg::showEvent(QShowEvent* event) {
    // The width used in OnInitDialog was taken before the dialog had its final layout, so the
    // column is fitted again here.
    QDialog::showEvent(event);
    FitColumn();
}

void CSelectDeviceDlg::OnOK() {
    const int row = m_table->GetSelectedRow();
    if (row < 0) {
        AppContext::Instance().Ui().MessageBox(Resources::String(kStringChooseFirst), "", Mb::IconWarning);
        // Returning without done keeps the dialog open and the device type unchanged.
        return;
    }
    AppContext::Instance().m_deviceType = row;
    done(1);
}

void CSelectDeviceDlg::reject() { done(2); }
