// The view the main frame shows until the parameter tree view takes its place: a note about the document
// and its device. Like the tree view it starts the device's exchange thread when a document is shown.
#pragma once

#include "DocumentView.h"

#include <QLabel>

class PlaceholderView : public QLabel, public DocumentView {
    Q_OBJECT
public:
    explicit PlaceholderView(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    void OnInitialUpdate(CKRN6Doc& document) override;
    void OnUpdate() override;
    void DeleteAllItems() override;

private:
    CKRN6Doc* m_document = nullptr;
};
