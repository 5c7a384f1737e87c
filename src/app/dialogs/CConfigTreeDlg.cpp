/*
 * Offers two groups of exclusive options in a tree and turns the picks into one integer. The
 * option tables give the texts, the bits and the initial picks; each tree item carries its mark
 * and bits as item data, so Result needs nothing but the tree. A change of the current item runs
 * OnSelChangedTree, which moves the mark within one group, and accept hands the result to the
 * caller.
 */
#include "CConfigTreeDlg.h"

#include "DialogUnits.h"

#include "app/banner/Pictures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kDialogWidth = 338;
constexpr int kDialogHeight = 151;
constexpr int kStateImageSize = 16;
constexpr int kPictureSize = 48;
// Where an item keeps its mark and its bit.
constexpr int kStateRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;

// `data` holds the bits an option adds to the result. The access options use 1 to 3 and the others
// 0 and 16, so the groups share no bit. One row of each table is picked, which gives every group a
// choice from the start.
struct Option {
    const char* text;
    int data;
    bool picked;
};
constexpr Option kAccessOptions[] = {
    {"Параметрам непосредственного управления выходами. Работа совместно с ПЛК и SCADA.", 1, true},
    {"Параметрам интеллектуального управления ИМ. Работа совместно с приборами КЕСМАР.", 2, false},
    {"Полный доступ ко всем параметрам.", 3, false},
};
constexpr Option kTr7Options[] = {
    {"Не требуется (скрыть параметры ТР7)", 0, true},
    {"Требуется (открыть параметры ТР7)", 16, false},
};

// A dot needs its ring: without `ring` the image stays blank whatever `dot` says. Both circles are
// centred on (8, 8), as 2.5 + 11 / 2 and 5.5 + 5 / 2 show.
QPixmap Mark(bool ring, bool dot) {
    QPixmap image(kStateImageSize, kStateImageSize);
    image.fill(Qt::transparent);
    if (!ring) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x00, 0x80, 0x00));
        painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    }
    return image;
}

}  // namespace

// `result` is written only in accept, so it must stay valid until then. It may be null; the choice
// can then be read through Result().
CConfigTreeDlg::CConfigTreeDlg(int* result, bool exitEnabled, QWidget* parent)
    : QDialog(parent),
      m_result(result),
      m_tree(new QTreeWidget(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_exit(new QPushButton(QStringLiteral("Выход"), this)),
      m_stateImages(StateImages()) {
    setWindowTitle(QStringLiteral("Выбор режима работы конфигуратора"));
    auto* picture = new QLabel(this);
    picture->setPixmap(Pictures::ProgramIcon().pixmap(kPictureSize, kPictureSize));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setDragEnabled(false);
    // A click makes the option current without highlighting it; the marks show the choice.
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setIconSize(QSize(kStateImageSize, kStateImageSize));
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    auto* layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0);
    layout->addWidget(m_tree, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    connect(m_ok, &QPushButton::clicked, this, &CConfigTreeDlg::accept);
    connect(m_exit, &QPushButton::clicked, this, &CConfigTreeDlg::reject);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnSelChangedTree(current); });
    OnInitDialog(exitEnabled);
}

std::array<QIcon, 3> CConfigTreeDlg::StateImages() {
    // The order follows the values of StateImage, because SetState uses the state as the index.
    return {QIcon(Mark(false, false)), QIcon(Mark(true, false)), QIcon(Mark(true, true))};
}

void CConfigTreeDlg::OnInitDialog(bool exitEnabled) {
    m_accessGroup = AddGroup(QStringLiteral("Доступ к параметрам ТИРС:"));
    for (const Option& o : kAccessOptions) AddOption(*m_accessGroup, QString::fromUtf8(o.text), o.data, o.picked);
    m_optionGroup = AddGroup(QStringLiteral("Поддержка ТР7:"));
    for (const Option& o : kTr7Options) AddOption(*m_optionGroup, QString::fromUtf8(o.text), o.data, o.picked);
    m_exit->setEnabled(exitEnabled);

    // As large as the template, and wide enough that the longest option shows whole.
    const DialogUnits units(font());
    // The column is measured after the options went in; before that there would be nothing to
    // measure. A column of 500 with a frame of 1 makes the tree 506 wide and asks for 594 pixels,
    // which counts if it exceeds the template's width.
    m_tree->resizeColumnToContents(0);
    const int treeWidth = m_tree->columnWidth(0) + m_tree->frameWidth() * 2 + 4;
    resize(std::max(units.X(kDialogWidth), treeWidth + kPictureSize + 40), units.Y(kDialogHeight));
}

QTreeWidgetItem* CConfigTreeDlg::AddGroup(const QString& text) {
    auto* group = new QTreeWidgetItem(m_tree, QStringList{text});
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    // A group has no mark and no bits; Result looks only at its children.
    SetState(*group, NoMark);
    group->setExpanded(true);
    return group;
}

void CConfigTreeDlg::AddOption(QTreeWidgetItem& group, const QString& text, int data, bool picked) {
    auto* option = new QTreeWidgetItem(&group, QStringList{text});
    option->setData(0, kDataRole, data);
    SetState(*option, picked ? Picked : NotPicked);
}

// Mark and icon are set together, so what the user sees and what Result reads agree. A group gets
// a null icon, since a blank image would still take up room before its text.
void CConfigTreeDlg::SetState(QTreeWidgetItem& item, StateImage state) {
    item.setData(0, kStateRole, static_cast<int>(state));
    item.setIcon(0, state == NoMark ? QIcon() : m_stateImages[state]);
}

// An item without a stored state reads as 0, which is NoMark.
CConfigTreeDlg::StateImage CConfigTreeDlg::StateOf(const QTreeWidgetItem& item) {
    return static_cast<StateImage>(item.data(0, kStateRole).toInt());
}

void CConfigTreeDlg::OnSelChangedTree(QTreeWidgetItem* item) {
    // The tree reports a null item when it no longer has a current one.
    if (!item) return;
    if (QTreeWidgetItem* group = item->parent()) {
        // The old mark goes before the new one is set. The other way round, the loop could meet
        // the new mark first, clear it and stop, leaving the old one in place. Stopping at the
        // first hit is enough as a group has at most one pick.
        for (int i = 0; i < group->childCount(); ++i) {
            if (StateOf(*group->child(i)) != Picked) continue;
            SetState(*group->child(i), NotPicked);
            break;
        }
        SetState(*item, Picked);
    }
    item->setSelected(false);
}

// Joins the bits of each group's picked option: the second access option with the second of the
// other group gives 2 | 16 = 18, the initial picks give 1 | 0 = 1.
int CConfigTreeDlg::Result() const {
    int bits = 0;
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = m_tree->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            if (StateOf(*group->child(i)) != Picked) continue;
            bits |= group->child(i)->data(0, kDataRole).toInt();
            break;
        }
    }
    return bits;
}

void CConfigTreeDlg::accept() {
    // Written before the dialog closes, so the caller has the value when exec returns.
    if (m_result) *m_result = Result();
    QDialog::accept();
}

void CConfigTreeDlg::reject() {
    // Without "Выход" the caller needs a choice: OK is the only way out.
    if (m_exit->isEnabled()) QDialog::reject();
}
