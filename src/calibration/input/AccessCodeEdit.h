// The access code's field: empty at first, digits only, shown as dots, with arrows that spin the number
// from 0 to 1000 (an empty field counts as 0). Typing may go past what the arrows reach.
#pragma once

#include <QAbstractSpinBox>

#include <string>

class AccessCodeEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    static constexpr int kSpinMaximum = 1000;
    static constexpr int kMaxLength = 256;

    explicit AccessCodeEdit(QWidget* parent = nullptr);

    // What was typed (never the dots).
    std::string Code() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int Number() const;
};
