// A tip window of the tree-list view that shows a text just below a row until it is clicked or the view
// hides it.
#pragma once

#include <QLabel>

namespace TreeList {

class CTreeToolTipCtrl : public QLabel {
    Q_OBJECT

public:
    explicit CTreeToolTipCtrl(QWidget* parent = nullptr);

    // Shows the text with its top-left corner at the global position.
    void ShowAt(const QPoint& globalTopLeft, const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace TreeList
