/*
 * Shows the document's title and the device type as a centred label. OnInitialUpdate stores the
 * document's address without owning it, so the document must outlive later updates.
 */
#include "PlaceholderView.h"

#include "CKRN6Doc.h"
#include "model/AppContext.h"
#include "model/DeviceTypes.h"
#include "resources/StringTable.h"

namespace {
// The text ends in an open bracket, which OnUpdate closes after the title.
constexpr int kRootRowString = 212;  // "Конфигурация ЗЕФ ("
}

PlaceholderView::PlaceholderView(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void PlaceholderView::OnInitialUpdate(CKRN6Doc& document) {
    m_document = &document;
    if (!document.m_device.IsTransmitThreadRunning()) document.m_device.StartTransmitThread();
    OnUpdate();
}

void PlaceholderView::OnUpdate() {
    // An update before OnInitialUpdate has no document and just leaves the label empty.
    if (!m_document) {
        clear();
        return;
    }
    // The text of the tree view's root row, and the device.
    setText(QString::fromStdString(Resources::String(kRootRowString) + m_document->GetTitle() + ")\n" +
                                   DeviceTypeDisplayName(AppContext::Instance().m_deviceType)));
}

void PlaceholderView::DeleteAllItems() { clear(); }
