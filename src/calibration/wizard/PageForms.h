// The dialog forms the wizards' pages are built on, each put into its page by its constructor. The members
// are named after their roles; the comments give the control numbers the pages' descriptions use. Every
// form has the size of a page, 280 by 115 dialog units.
#pragma once

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace Wizard {

// Shows a text of the program in a multi-line field (its "\r\n" line ends as lines).
void SetFieldText(QPlainTextEdit* field, const std::string& text);
std::string FieldText(const QPlainTextEdit* field);

// Form 106: the access code, and the lists a page reveals when it needs them (hidden at first, without a
// selection). The code is typed as digits only and shown as dots.
struct CodeForm {
    explicit CodeForm(QWidget* page);
    QLabel* codePrompt;        // 1350 "Введите код доступа:"
    QLineEdit* code;           // 1345
    QLabel* kindLabel;         // 1338 "Выберите тип юстировки"
    QComboBox* kindList;       // 1346
    QLabel* userKindLabel;     // 1339 "Выберите тип пользовательской юстировки:"
    QComboBox* userKindList;   // 1347
    QLabel* sensitivityLabel;  // 1340
    QComboBox* sensitivityList;  // 1348
};

// Form 339: a step's instruction and a typed value.
struct StepForm {
    explicit StepForm(QWidget* page);
    QPlainTextEdit* instruction;  // 1345, read-only
    QLabel* valueLabel;           // "Введите значение эталонного напряжения"
    QLineEdit* value;             // 1355
};

// Form 342: the error page's message beside an error picture.
struct ErrorForm {
    explicit ErrorForm(QWidget* page);
    QPlainTextEdit* message;  // 1345, read-only
    QLabel* picture;
};

// Form 353: an instruction and three labelled values with their units.
struct ValuesForm {
    static constexpr int kFirstField = 1353;
    static constexpr int kSecondField = 1354;
    static constexpr int kThirdField = 1355;

    explicit ValuesForm(QWidget* page);
    // The value field of that number; null for another number.
    QLineEdit* Field(int id) const;

    QPlainTextEdit* instruction;  // 1345, read-only
    QLabel* firstLabel;           // 1338
    QLineEdit* first;             // 1353
    QLabel* firstUnit;            // 1341 "%"
    QLabel* secondLabel;          // 1339
    QLineEdit* second;            // 1354
    QLabel* secondUnit;           // 1342 "ед."
    QLabel* thirdLabel;           // 1340
    QLineEdit* third;             // 1355
    QLabel* thirdUnit;            // 1343 "мВ"
};

}  // namespace Wizard
