// The drop-down list a grid opens over a cell whose type word is no number type. Its list opens at once;
// choosing an item hands it on (QComboBox::activated), Escape or losing the focus closes it without a choice.
#pragma once

#include <QComboBox>

namespace myClass {

class CmyComboBox : public QComboBox {
    Q_OBJECT
public:
    // `owner` (the grid) takes the focus back when Escape closes the list.
    CmyComboBox(QWidget* owner, QWidget* parent);

    void showPopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void CloseLater();

    QWidget* m_owner;
};

}  // namespace myClass
