/*
 * Builds the widgets of the wizard pages in code. Each form's constructor creates its controls as
 * children of the page, installs a layout on it and sets a minimum size, so the form only keeps
 * pointers and Qt deletes the widgets with the page. A page can carry one layout, so it takes one
 * form and must not have a layout beforehand. Small helpers give labels, lists and fields the same
 * behaviour in every form.
 */
#include "PageForms.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace Wizard {

namespace {

constexpr int kPageWidthUnits = 280;
constexpr int kPageHeightUnits = 115;

// Dialog units: a quarter of the average character width across, an eighth of the font height down.
void SizeAsPage(QWidget* page) {
    const QFontMetrics metrics = page->fontMetrics();
    // Multiplying before dividing keeps the integer rounding small: with a character width of 7
    // and a height of 16 this gives 490 by 230 pixels, while 7 / 4 first would shrink the width to
    // 280.
    page->setMinimumSize(metrics.averageCharWidth() * kPageWidthUnits / 4, metrics.height() * kPageHeightUnits / 8);
}

QLabel* Label(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

QComboBox* HiddenList(std::initializer_list<const char*> items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    for (const char* item : items) list->addItem(QString::fromUtf8(item));
    // Qt selects the first item added to an empty list, so the selection is cleared after filling;
    // index -1 lets a page tell that nothing was chosen.
    list->setCurrentIndex(-1);
    list->hide();
    return list;
}

QPlainTextEdit* Instruction(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setReadOnly(true);
    return field;
}

QLineEdit* ValueField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFixedWidth(field->fontMetrics().averageCharWidth() * 16);
    return field;
}

}  // namespace

void SetFieldText(QPlainTextEdit* field, const std::string& text) {
    // Only "\r\n" pairs are converted. FieldText returns the lines with "\n", so a text read back
    // can differ from the one that was set.
    field->setPlainText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

std::string FieldText(const QPlainTextEdit* field) { return field->toPlainText().toStdString(); }

CodeForm::CodeForm(QWidget* page) {
    codePrompt = Label("Введите код доступа:", page);
    code = new QLineEdit(page);
    // The pattern also accepts an empty field, so a page has to check for a missing code itself.
    // The field owns the validator.
    code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), code));
    code->setAlignment(Qt::AlignRight);
    code->setEchoMode(QLineEdit::Password);
    code->setFixedWidth(code->fontMetrics().averageCharWidth() * 12);
    kindLabel = Label("Выберите тип юстировки", page);
    kindList = HiddenList({"ток 0…20 мА", "ток 0…5 мА", "напряжение 0…10в"}, page);
    userKindLabel = Label("Выберите тип пользовательской юстировки:", page);
    userKindList = HiddenList({"табличная", "по показаниям датчика"}, page);
    sensitivityLabel = Label("Выберите чувствительность датчика, мВ/В (Входной диапазон прибора, мВ):", page);
    // This list starts empty, so clearing its selection has no lasting effect: the first item
    // added later becomes current unless the index is set back to -1 after filling.
    sensitivityList = HiddenList({}, page);
    // HiddenList hides the lists but not their captions, so these are hidden here; a page that
    // reveals a list must show its label too.
    for (QLabel* label : {kindLabel, userKindLabel, sensitivityLabel}) label->hide();

    auto* grid = new QGridLayout(page);
    grid->addWidget(codePrompt, 0, 0);
    grid->addWidget(code, 0, 1, Qt::AlignLeft);
    grid->addWidget(kindLabel, 1, 0);
    grid->addWidget(kindList, 1, 1);
    grid->addWidget(userKindLabel, 2, 0);
    grid->addWidget(userKindList, 2, 1);
    grid->addWidget(sensitivityLabel, 3, 0);
    grid->addWidget(sensitivityList, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Row 4 holds no widget and takes the spare height, which keeps the rows above it together at
    // the top.
    grid->setRowStretch(4, 1);
    SizeAsPage(page);
}

StepForm::StepForm(QWidget* page) {
    instruction = Instruction(page);
    valueLabel = Label("Введите значение эталонного напряжения", page);
    value = ValueField(page);
    // Created without a parent, since the page's own layout is the vertical one below; addLayout
    // takes ownership of the row.
    auto* row = new QHBoxLayout;
    row->addWidget(valueLabel, 1);
    row->addWidget(value);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(instruction, 1);
    layout->addLayout(row);
    SizeAsPage(page);
}

ErrorForm::ErrorForm(QWidget* page) {
    message = Instruction(page);
    picture = new QLabel(page);
    // The picture's side is three text lines, so it follows the font size.
    const int side = page->fontMetrics().height() * 3;
    picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(picture);
    layout->addWidget(message, 1);
    SizeAsPage(page);
}

ValuesForm::ValuesForm(QWidget* page) {
    instruction = Instruction(page);
    firstLabel = Label("", page);
    first = ValueField(page);
    firstUnit = Label("%", page);
    secondLabel = Label("", page);
    second = ValueField(page);
    secondUnit = Label("ед.", page);
    thirdLabel = Label("", page);
    third = ValueField(page);
    thirdUnit = Label("мВ", page);

    // The grid is nested under the instruction, so it gets no page as parent. Its first column
    // takes the spare width and keeps fields and units aligned at the right.
    auto* grid = new QGridLayout;
    grid->addWidget(firstLabel, 0, 0);
    grid->addWidget(first, 0, 1);
    grid->addWidget(firstUnit, 0, 2);
    grid->addWidget(secondLabel, 1, 0);
    grid->addWidget(second, 1, 1);
    grid->addWidget(secondUnit, 1, 2);
    grid->addWidget(thirdLabel, 2, 0);
    grid->addWidget(third, 2, 1);
    grid->addWidget(thirdUnit, 2, 2);
    grid->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(instruction, 1);
    layout->addLayout(grid);
    SizeAsPage(page);
}

QLineEdit* ValuesForm::Field(int id) const {
    // The numbers are control numbers, not positions: 1354 gives the second field, while 2 gives
    // null, which the caller must check for.
    switch (id) {
        case kFirstField: return first;
        case kSecondField: return second;
        case kThirdField: return third;
        default: return nullptr;
    }
}

}  // namespace Wizard
