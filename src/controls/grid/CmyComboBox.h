// The drop-down list a grid opens over a cell whose type word is no number type. Its list opens at once;
// choosing an item hands it on (QComboBox::activated), Escape or losing the focus closes it without a choice.
//
// A typable one is a field with its list below it, closed until asked for: Enter hands on what the field
// holds (typed), and so does losing the focus once the text was changed, as an edit box does.
#pragma once

#include <QComboBox>

namespace myClass {

class CmyComboBox : public QComboBox {
    Q_OBJECT
public:
    // `owner` (the grid) takes the focus back when Escape closes the list.
    CmyComboBox(QWidget* owner, QWidget* parent);

    void showPopup() override;

    // Makes the box a field that takes typed text, starting with `text`.
    void MakeTypable(const QString& text);

signals:
    void typed(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void CloseLater();
    void HandOnTyped();

    QWidget* m_owner;
    bool m_typable = false;
    bool m_handedOn = false;
    QString m_startText;
};

}  // namespace myClass
