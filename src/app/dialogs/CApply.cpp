/*
 * Shows the network settings and, on confirmation, takes them over and tries the link. The
 * constructor only builds widgets, since m_device is set after it; the text is fetched at the
 * first show. accept has to copy the settings before it reopens the port, and reopen it before it
 * asks the device.
 */
#include "CApply.h"

#include "document/NetworkSettingsCopy.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Dialogs {

namespace {


}  // namespace

CApply::CApply(QWidget* parent) : QDialog(parent), m_text(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Перевод прибора на новый режим работы"));
    auto* warning = new QLabel(QStringLiteral("ВНИМАНИЕ: Изменены сетевые параметры.  Проверьте параметры связи:"), this);
    auto* group = new QGroupBox(QStringLiteral("Новые параметры:"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumWidth(300);
    groupLayout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CApply::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CApply::showEvent(QShowEvent* event) {
    // A dialog can get more than one show event; the flag lets only the first fill the text.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CApply::OnInitDialog() {
    // The device's presence is passed apart from the branch, so a device without a branch can be
    // told from no device.
    m_text->setText(QString::fromStdString(
        NetworkSettingsText(m_device != nullptr, m_device ? m_device->m_networkBranch : nullptr)));
    // The text arrives as the dialog is shown, after its size was settled.
    adjustSize();
}

void CApply::accept() {
    // Without a device there is nothing to copy or ask, so OK just closes, with the same result.
    if (!m_device) {
        done(1);
        return;
    }
    std::string message;
    // Each refused setting becomes a line above the verdict; a refusal does not stop the port from
    // being reopened.
    if (m_device->m_networkBranch)
        for (const std::string& refused : CopyNetworkSettings(*m_device->m_networkBranch, *m_device->m_settings))
            message += refused + "\n";
    m_device->OpenPort(true);
    // The device must answer under the new settings; a read that is refused proves nothing either way.
    const bool answered = m_device->Identify(false) != Device::kNoAnswer;
    message += Resources::String(answered ? kStringConnected : kStringNotConnected);
    AppContext::Instance().Ui().MessageBox(message, "", answered ? Mb::IconInformation : Mb::IconStop);
    done(1);
}

// Escape and the close box end here too, with the port left alone.
void CApply::reject() { done(2); }

}  // namespace Dialogs
