#include "AccessCodeEdit.h"

#include <QLineEdit>

#include <algorithm>

AccessCodeEdit::AccessCodeEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setEchoMode(QLineEdit::Password);
    lineEdit()->setMaxLength(kMaxLength);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The field starts empty: a digit shown there would join whatever the engineer types next to it.
}

std::string AccessCodeEdit::Code() const { return lineEdit()->text().toStdString(); }

int AccessCodeEdit::Number() const {
    // The length counts characters, not value: "0007" is 7, but "00007" already counts as 1000.
    // Empty text gives 0.
    const QString text = lineEdit()->text();
    // Beyond the arrows' range a long number counts as their end.
    if (text.size() > 4) return kSpinMaximum;
    return std::clamp(text.toInt(), 0, kSpinMaximum);
}

void AccessCodeEdit::stepBy(int steps) {
    // A step replaces the typed text: one step down from "5000" starts at 1000 and leaves "999".
    lineEdit()->setText(QString::number(std::clamp(Number() + steps, 0, kSpinMaximum)));
}

QAbstractSpinBox::StepEnabled AccessCodeEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (Number() > 0) enabled |= StepDownEnabled;
    if (Number() < kSpinMaximum) enabled |= StepUpEnabled;
    return enabled;
}

QValidator::State AccessCodeEdit::validate(QString& input, int&) const {
    // Empty input is acceptable too, so the field can be cleared before typing.
    return std::all_of(input.begin(), input.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
               ? QValidator::Acceptable
               : QValidator::Invalid;
}
