/*
 * Builds a fixed-size box from an icon, three text lines and an OK button, then fills the lines
 * from the application context. The constructor makes the labels first and calls OnInitDialog
 * last, so the texts stand before the dialog is shown. The getters read back what the labels hold.
 */
#include "CAboutDlg.h"

#include "Pictures.h"
#include "model/AppContext.h"
#include "resources/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace Dialogs {

namespace {

constexpr int kStringVersion = 151;  // "Версия ПО: "

// Plain text keeps markup characters in the shown strings literal, and the mouse can select a line
// for copying.
QLabel* TextLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty line keeps its height, so the box looks the same without a version block.
    label->setMinimumHeight(label->fontMetrics().height());
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_productName(TextLine(this)), m_version(TextLine(this)), m_legalNotice(TextLine(this)) {
    setWindowTitle(QStringLiteral("О программе"));
    auto* icon = new QLabel(this);
    icon->setPixmap(Pictures::ProgramIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(16);
    layout->addWidget(icon, 0, 0, 3, 1);
    layout->addWidget(m_productName, 0, 1);
    layout->addWidget(m_version, 1, 1);
    layout->addWidget(m_legalNotice, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    // The box stays at its size hint, so it follows the length of the texts and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
    const AppContext& app = AppContext::Instance();
    m_productName->setText(QString::fromStdString(app.m_productName));
    // With an empty m_fileVersion the line still shows its prefix.
    m_version->setText(QString::fromStdString(Resources::String(kStringVersion) + app.m_fileVersion));
    m_legalNotice->setText(QString::fromStdString(app.m_legalNotice));
}

QString CAboutDlg::ProductName() const { return m_productName->text(); }

QString CAboutDlg::VersionLine() const { return m_version->text(); }

QString CAboutDlg::LegalNotice() const { return m_legalNotice->text(); }

}  // namespace Dialogs
