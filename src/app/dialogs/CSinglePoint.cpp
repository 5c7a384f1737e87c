/*
 * Runs one read or write of a named parameter and lists the lines that come back. The text in the
 * name box drives the form: each change passes through DescribeParameter, which refills the hidden
 * register field, the description and the values on offer, while the direction buttons only show
 * or hide the value box. OnExecute keeps no state of its own; it takes name, direction and value
 * from the widgets at the moment of the click. The constructor connects the signals after the
 * first texts are set, so OnInitDialog has to bring the dependent fields up to date by hand.
 */
#include "CSinglePoint.h"

#include "controls/grid/TitleRoom.h"
#include "model/DescRecords.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Dialogs {

namespace {

constexpr const char* kInitialName = "!0x0000";

}  // namespace

CSinglePoint::CSinglePoint(const std::vector<DescParameter>& declared, ParameterExchange exchange, QWidget* parent)
    : QDialog(parent),
      m_declared(declared),
      m_exchange(std::move(exchange)),
      m_nameCombo(new QComboBox(this)),
      m_registerEdit(new QLineEdit(this)),
      m_description(new QPlainTextEdit(QStringLiteral("Описание параметра"), this)),
      m_readButton(new QRadioButton(QStringLiteral("Чтение"), this)),
      m_writeButton(new QRadioButton(QStringLiteral("Запись"), this)),
      m_direction(new QButtonGroup(this)),
      m_log(new QListWidget(this)),
      m_valueLabel(new QLabel(QStringLiteral("Что записать:"), this)),
      m_valueCombo(new QComboBox(this)),
      m_executeButton(new QPushButton(QStringLiteral("Выполнить!"), this)) {
    setWindowTitle(QStringLiteral("Произвольный доступ к отдельным параметрам (Single Point)"));
    myClass::KeepTitleInView(*this);
    m_nameCombo->setEditable(true);
    // Otherwise Enter in the box would add the typed text to the list, which is to hold declared
    // names only.
    m_nameCombo->setInsertPolicy(QComboBox::NoInsert);
    m_nameCombo->setEditText(QString::fromLatin1(kInitialName));
    m_valueCombo->setEditable(true);
    m_valueCombo->setInsertPolicy(QComboBox::NoInsert);
    m_valueCombo->setMinimumWidth(180);
    // The register the name stands for; kept for the record, not shown.
    m_registerEdit->setReadOnly(true);
    m_registerEdit->hide();
    m_description->setReadOnly(true);
    m_description->setMinimumWidth(320);
    // A description with the items of an enumeration runs long: it wraps, anywhere when it must, and the
    // field has room for several lines.
    m_description->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() * 5);
    m_description->setTabChangesFocus(true);
    m_log->setMinimumHeight(140);
    // The button ids are the direction constants themselves, so Direction() can read the choice
    // back from the group.
    m_direction->addButton(m_readButton, kRead);
    m_direction->addButton(m_writeButton, kWrite);
    m_readButton->setChecked(true);
    auto* leave = new QPushButton(QStringLiteral("Выход"), this);
    // Push buttons in a dialog are auto-default unless told otherwise; with this one off, Enter
    // goes to "Выполнить!" even while "Выход" has the focus.
    leave->setAutoDefault(false);
    m_executeButton->setDefault(true);

    auto* operation = new QGroupBox(QStringLiteral("Операция:"), this);
    auto* operationLayout = new QVBoxLayout(operation);
    operationLayout->addWidget(m_readButton);
    operationLayout->addWidget(m_writeButton);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Определите команду:"), this), 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    top->addWidget(m_nameCombo, 1, 0);
    top->addWidget(operation, 2, 0);
    top->addWidget(m_description, 0, 1, 3, 1);
    top->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_valueLabel);
    bottom->addWidget(m_valueCombo);
    bottom->addStretch();
    bottom->addWidget(leave);
    bottom->addWidget(m_executeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Протокол обмена данными с прибором:"), this));
    layout->addWidget(m_log, 1);
    layout->addLayout(bottom);

    // This signal comes both for typing and for picking an entry, so one connection covers the two
    // ways to name a parameter.
    connect(m_nameCombo, &QComboBox::editTextChanged, this, &CSinglePoint::DescribeParameter);
    connect(m_direction, &QButtonGroup::idClicked, this, &CSinglePoint::OnDirectionChanged);
    connect(m_executeButton, &QPushButton::clicked, this, &CSinglePoint::OnExecute);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

// idClicked comes only from a user's click and the initial name was set before the connections, so
// both handlers are called here directly.
void CSinglePoint::OnInitDialog() {
    DescribeParameter();
    OnDirectionChanged();
    // Filling the list must not take its first entry as the name.
    const QSignalBlocker blocker(m_nameCombo);
    // Saved before filling, because the first addItem and the reset to index -1 both change the
    // edit text. The blocker lasts to the end of the method, so these passing texts are not
    // described; the name ends as it was when described above.
    const QString name = m_nameCombo->currentText();
    for (const DescParameter& d : m_declared) m_nameCombo->addItem(QString::fromStdString(d.m_name));
    m_nameCombo->setCurrentIndex(-1);
    m_nameCombo->setEditText(name);
}

// With no button checked the group gives -1, which counts as a read.
int CSinglePoint::Direction() const { return m_direction->checkedId() == kWrite ? kWrite : kRead; }

void CSinglePoint::DescribeParameter() {
    // The qualifier picks the free function; the bare name would find this member.
    const auto described = Dialogs::DescribeParameter(m_declared, m_nameCombo->currentText().toStdString());
    m_registerEdit->setText(QString::fromStdString(described.registerText));
    m_description->setPlainText(QString::fromStdString(described.description));
    // Clearing also drops a value already typed. The first value added to the empty box becomes
    // the current one, so an enumeration starts with its first value selected; without values the
    // box is left empty for typing.
    m_valueCombo->clear();
    for (const std::string& value : described.values) m_valueCombo->addItem(QString::fromStdString(value));
}

void CSinglePoint::OnDirectionChanged() {
    const bool write = Direction() == kWrite;
    m_valueCombo->setVisible(write);
    m_valueLabel->setVisible(write);
}

// The value text is passed for a read as well, since hiding the box does not empty it. The lines
// arrive together, so nothing is listed until the request has returned.
void CSinglePoint::OnExecute() {
    m_log->clear();
    const auto lines = ExecuteSingleRequest(m_declared, m_nameCombo->currentText().toStdString(),
                                            Direction() == kWrite, m_valueCombo->currentText().toStdString(),
                                            m_exchange);
    for (const std::string& line : lines) m_log->addItem(QString::fromStdString(line));
    // Selecting the last line scrolls to it: with 3 lines that is row 2. Without lines there is no
    // row to select.
    if (m_log->count() > 0) m_log->setCurrentRow(m_log->count() - 1);
}

}  // namespace Dialogs
