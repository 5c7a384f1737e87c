/*
 * Builds the state window from what the device model reports, then hands its rows to a background
 * poller and turns the poller's reports into screen changes. OnInitDialog fills the grids first,
 * because their row counts decide how many indicator cells there are, and the cells' reach decides
 * the column widths, the top of the grids and the window size. The poller is made last, from the
 * same rows, and starts after the first show. Its reports pass through Observer, which queues
 * repaints and the closing to the dialog's thread. The cells of both sides are kept in
 * m_indicators, indexed by side: MakeIndicators fills it and RepaintIndicator reads it.
 */
#include "CStateInOutDlg.h"

#include "CGradientStatic.h"
#include "CStateTableCtrl.h"
#include "CmyStatic.h"
#include "DialogUnits.h"
#include "IoStateWrites.h"

#include "devices/BaseDevice.h"
#include "devices/modules/OutputModules.h"
#include "model/Parameter.h"
#include "platform_qt/QueuedCall.h"
#include "resources/StringTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// The dialog's own layout, in dialog units: the inputs' column on the left, the outputs' one right of it,
// each at least as wide as the caption and the grid of the template; the caption on top, the grid below.
constexpr int kColumnLeft = 7;
// In the plain template the inputs span 7 to 164 and the outputs 178 to 335, which leaves 7 units
// of the 342 on the right.
constexpr int kColumnWidth = 157;
constexpr int kColumnGap = 14;
// Room right of a column's last cell, as much as left of the inputs' column.
constexpr int kColumnMargin = 7;
constexpr int kCaptionTop = 4;
constexpr int kCaptionBottom = 18;
constexpr int kGridTop = 70;
constexpr int kGridBottom = 160;
constexpr BaseDevice::Rect kCloseButton{143, 225, 193, 239};
constexpr BaseDevice::Rect kToggleAllButton{7, 225, 87, 239};
constexpr int kTemplateWidth = 342;
constexpr int kStringNotWritten = 193;  // "Не удалось записать параметр!"
constexpr int kTemplateHeight = 246;

// Room left around the dialog's contents, in pixels: beside a one-column dialog's caption, between the
// indicators and the grids, and below the grids.
constexpr int kOneColumnMargin = 14;
constexpr int kIndicatorsToGrid = 8;
constexpr int kBelowGrids = 14;

// "A\nB" gives "B"; text without a break is returned whole, and text that ends in a break gives an
// empty string.
std::string AfterLastLineBreak(const std::string& text) {
    const auto at = text.rfind('\n');
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The rightmost dialog unit the field's cells reach; 0 without cells.
int RightOf(const IoState::IndicatorGrid& field) {
    int right = 0;
    for (const IoState::IndicatorPlace& place : field.places) right = std::max(right, place.rect.right);
    return right;
}

// The model's rectangle moved right by `shift` dialog units.
BaseDevice::Rect Shifted(BaseDevice::Rect rect, int shift) {
    rect.left += shift;
    rect.right += shift;
    return rect;
}

// The sides have separate fill rules, so the same value may be coloured differently as an input
// and as an output.
IoState::IndicatorFill FillOf(IoState::Side side, const std::string& value) {
    return side == IoState::Side::Inputs ? IoState::InputIndicatorFill(value) : IoState::OutputIndicatorFill(value);
}

}  // namespace

// The worker's reports, carried over to the dialog's thread. The grids queue their own changes; calls
// queued for the dialog are dropped with it, and the worker has ended before anything of it goes.
class CStateInOutDlg::Observer : public IoState::IoStateObserver {
public:
    explicit Observer(CStateInOutDlg& dialog) : m_dialog(dialog) {}

    void ShowValue(IoState::Side side, int row, const std::string& text) override {
        m_dialog.Grid(side)->SetItemText(row, 0, text);
    }
    void SetRowColour(IoState::Side side, int row, std::uint32_t colour) override {
        m_dialog.Grid(side)->SetRowColor(row, colour);
    }
    void RepaintIndicator(IoState::Side side, int indicator) override {
        // Only the cell's number travels with the call. The text is fetched when the call runs, so
        // the cell shows what its field holds by then, not what it held at the time of the report.
        QueueCall(&m_dialog, [this, side, indicator] { m_dialog.RepaintIndicator(side, indicator); });
    }
    void PostClose() override {
        // This is the second pass of closing: reject() asks the poller again.
        QueueCall(&m_dialog, [this] { m_dialog.reject(); });
    }
    void RunOnDialogThread(std::function<void()> call) override { QueueCall(&m_dialog, std::move(call)); }

private:
    CStateInOutDlg& m_dialog;
};

CStateInOutDlg::CStateInOutDlg(BaseDevice::CBaseDevice& model, DeviceLink& link, QWidget* parent)
    : QDialog(parent),
      m_model(model),
      m_link(link),
      m_inputsCaption(new CGradientStatic(QStringLiteral("Входы"), this)),
      m_outputsCaption(new CGradientStatic(QStringLiteral("Выходы"), this)),
      m_inputsGrid(new myClass::CStateTableCtrl(link, this)),
      m_outputsGrid(new myClass::CStateTableCtrl(link, this)),
      m_close(new QPushButton(QStringLiteral("Закрыть"), this)),
      m_toggleAll(new QPushButton(QStringLiteral("Вкл/Выкл все ВЭ"), this)),
      m_observer(std::make_unique<Observer>(*this)) {
    setWindowTitle(QStringLiteral("Состояние входов и выходов"));
    // Explicitly hidden children stay hidden when the dialog is shown. OnInitDialog then reveals
    // the caption and grid of those sides the model has.
    for (QWidget* w : std::initializer_list<QWidget*>{m_inputsCaption, m_outputsCaption, m_inputsGrid, m_outputsGrid,
                                                      m_close, m_toggleAll})
        w->hide();
    for (myClass::CStateTableCtrl* grid : {m_inputsGrid, m_outputsGrid}) {
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->horizontalHeader()->setSectionsClickable(false);
    }
    m_close->setAutoDefault(false);
    m_toggleAll->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &CStateInOutDlg::reject);
    connect(m_toggleAll, &QPushButton::clicked, this, &CStateInOutDlg::OnToggleAllOutputs);
    OnInitDialog();
}

// The grids are child widgets and live on until the base class deletes them, after the poller has
// gone. Their pointer to it is therefore cleared before the poller is destroyed.
CStateInOutDlg::~CStateInOutDlg() {
    // The worker reports into this dialog and its grids: it goes first.
    for (myClass::CStateTableCtrl* grid : {m_inputsGrid, m_outputsGrid}) grid->SetWriter(nullptr);
    m_poller.reset();
}

myClass::CStateTableCtrl* CStateInOutDlg::Grid(IoState::Side side) const {
    return side == IoState::Side::Inputs ? m_inputsGrid : m_outputsGrid;
}

// The order matters: template places, rows, cells, fields, final size, poller. Each step uses what
// the one before it produced.
void CStateInOutDlg::OnInitDialog() {
    const DialogUnits units(font());
    setWindowTitle(QString::fromStdString(AfterLastLineBreak(m_model.GetStateWindowTitle())));
    resize(units.X(kTemplateWidth), units.Y(kTemplateHeight));
    // Both columns get their template width before the model fills the grids. The later
    // PlaceColumn calls start from there and can move or widen a column, but not make it narrower
    // than the template.
    PlaceColumn(IoState::Side::Inputs, kColumnLeft, kColumnLeft + kColumnWidth);
    PlaceColumn(IoState::Side::Outputs, kColumnLeft + kColumnWidth + kColumnGap,
                kColumnLeft + 2 * kColumnWidth + kColumnGap);
    m_close->setGeometry(units.ToPixels(kCloseButton));
    m_toggleAll->setGeometry(units.ToPixels(kToggleAllButton));

    // Must come before the layout below, which takes the number of indicators from the grids' item
    // counts.
    m_model.FillInputsTable(*m_inputsGrid);
    m_model.FillOutputsTable(*m_outputsGrid);
    if (m_model.IsKindOf(BaseDevice::CQVC03::classCQVC03)) {
        // This module's own words for a value it did not take.
        for (myClass::CStateTableCtrl* grid : {m_inputsGrid, m_outputsGrid})
            grid->SetWriteFailureText(Resources::String(kStringNotWritten));
    }

    const bool inputs = m_model.HasInputs();
    const bool outputs = m_model.HasOutputs();
    QPoint reach;
    // The outputs' column begins where the inputs' one ends, however far their cells reach.
    int outputsLeft = kColumnLeft;
    if (inputs) {
        BaseDevice::Rect first;
        m_model.GetFirstInputRect(first);
        const IoState::IndicatorGrid field = IoState::LayOutIndicators(m_inputsGrid->GetItemCount(), first,
                                                                       m_model.GetInputStepX(), m_model.GetRowStepY());
        // Cells that reach to 200 give max(164, 207) = 207, and the outputs then start at 221.
        // Cells that end within the template width leave the edge at 164 and the outputs at 178.
        const int right = std::max(kColumnLeft + kColumnWidth, RightOf(field) + kColumnMargin);
        PlaceColumn(IoState::Side::Inputs, kColumnLeft, right);
        m_inputsCaption->show();
        m_inputsGrid->show();
        reach = MakeIndicators(IoState::Side::Inputs, field);
        outputsLeft = right + kColumnGap;
    }
    if (outputs) {
        BaseDevice::Rect first;
        m_model.GetFirstOutputRect(first);
        // The model's rectangle is taken as if the outputs stood in the left column, so it moves
        // by the distance from there: 171 units when the outputs start at 178, and 0 when there
        // are no inputs and they take the left column themselves.
        const IoState::IndicatorGrid field =
            IoState::LayOutIndicators(m_outputsGrid->GetItemCount(), Shifted(first, outputsLeft - kColumnLeft),
                                      m_model.GetOutputStepX(), m_model.GetRowStepY());
        PlaceColumn(IoState::Side::Outputs, outputsLeft,
                    std::max(outputsLeft + kColumnWidth, RightOf(field) + kColumnMargin));
        m_outputsCaption->show();
        m_outputsGrid->show();
        const QPoint outputsReach = MakeIndicators(IoState::Side::Outputs, field);
        // The lowest and rightmost pixel over both sides, so that the two grids can later share
        // one top edge below the longer field.
        reach = QPoint(std::max(reach.x(), outputsReach.x()), std::max(reach.y(), outputsReach.y()));
    }
    std::vector<Parameter*> inputRows;
    // Rows without a parameter stay in as null, so that the position in the list remains the row
    // number.
    for (const IoState::PolledRow& row : PolledRows(*m_inputsGrid)) inputRows.push_back(row.parameter);
    // Each field gets as many indicators as its side has cells, which is none for a side the model
    // lacks.
    m_inputField = std::make_unique<IoState::IndicatorField>(
        IoState::Side::Inputs, static_cast<int>(m_indicators[0].size()), *m_observer, std::move(inputRows));
    m_outputField = std::make_unique<IoState::IndicatorField>(
        IoState::Side::Outputs, static_cast<int>(m_indicators[1].size()), *m_observer);
    FitToContents(inputs, outputs, reach);

    // Made after the fields and the observer it is given. The header declares it after them too,
    // so it is also destroyed before them.
    m_poller = std::make_unique<IoState::IoStatePoller>(m_link, PolledRows(*m_inputsGrid), PolledRows(*m_outputsGrid),
                                                        *m_inputField, *m_outputField, *m_observer);
    for (myClass::CStateTableCtrl* grid : {m_inputsGrid, m_outputsGrid}) grid->SetWriter(m_poller.get());
}

void CStateInOutDlg::PlaceColumn(IoState::Side side, int left, int right) {
    const DialogUnits units(font());
    const bool inputs = side == IoState::Side::Inputs;
    (inputs ? m_inputsCaption : m_outputsCaption)->setGeometry(
        units.ToPixels({left, kCaptionTop, right, kCaptionBottom}));
    myClass::CStateTableCtrl* grid = Grid(side);
    const QRect place = units.ToPixels({left, kGridTop, right, kGridBottom});
    // The columns keep their shares of the grid as the model gave them.
    grid->SetWidthKeepingColumnShares(place.width());
    grid->setGeometry(place);
}

// Cells are filed by place.index and not by their order in the layout, so a report's indicator
// number finds its cell directly. The indexes must therefore run from 0 to one less than the
// number of places. The caption counts from 1: index 0 shows "1".
QPoint CStateInOutDlg::MakeIndicators(IoState::Side side, const IoState::IndicatorGrid& field) {
    const DialogUnits units(font());
    auto& cells = m_indicators[static_cast<std::size_t>(side)];
    cells.assign(field.places.size(), nullptr);
    QPoint reach;
    for (const IoState::IndicatorPlace& place : field.places) {
        auto* cell = new myClass::CmyStatic(QString::number(place.index + 1), this);
        cell->setObjectName(QStringLiteral("indicator"));
        cell->setGeometry(units.ToPixels(place.rect));
        cell->show();
        cells[static_cast<std::size_t>(place.index)] = cell;
        reach = QPoint(std::max(reach.x(), cell->geometry().right()), std::max(reach.y(), cell->geometry().bottom()));
    }
    return reach;
}

// Works in pixels, after the cells are placed. The top comes first, then the width, then the
// row-fitted heights that the window height is made of.
void CStateInOutDlg::FitToContents(bool inputs, bool outputs, QPoint indicatorsReach) {
    // The grids stand below the indicators, however many rows of cells there are.
    const int gridTop = std::max(m_inputsGrid->y(), indicatorsReach.y() + kIndicatorsToGrid);
    m_inputsGrid->move(m_inputsGrid->x(), gridTop);
    m_outputsGrid->move(m_outputsGrid->x(), gridTop);
    int width;
    // QRect::right() is the last pixel inside the rectangle, hence the 1 added to turn it into a
    // width. The margin on the right equals the one left of the inputs.
    if (inputs && outputs)
        width = m_outputsCaption->geometry().right() + 1 + DialogUnits(font()).X(kColumnLeft);
    else
        width = (inputs ? m_inputsCaption : m_outputsCaption)->width() + kOneColumnMargin;
    // Cells may reach further than the captions: a last pixel at 399 needs 399 + 1 + 7 = 407.
    width = std::max(width, indicatorsReach.x() + 1 + kOneColumnMargin / 2);
    m_inputsGrid->FitHeightToRows();
    m_outputsGrid->FitHeightToRows();
    // The taller grid counts: heights of 120 and 90 under a top of 208 give 120 + 208 + 14 = 342.
    const int height = std::max(m_inputsGrid->height(), m_outputsGrid->height()) + gridTop + kBelowGrids;
    resize(width, height);
    // Applied last, when both grids have their final size.
    m_inputsGrid->ApplyColumnWidths();
    m_outputsGrid->ApplyColumnWidths();
}

// Lists the rows as they are now, in grid order. A row without a parameter is kept as null, so
// whoever uses the list must check for it.
std::vector<IoState::PolledRow> CStateInOutDlg::PolledRows(const myClass::CStateTableCtrl& grid) const {
    std::vector<IoState::PolledRow> rows;
    for (int row = 0; row < grid.GetItemCount(); ++row) rows.push_back({row, grid.RowParameter(row)});
    return rows;
}

void CStateInOutDlg::RepaintIndicator(IoState::Side side, int indicator) {
    const auto& cells = m_indicators[static_cast<std::size_t>(side)];
    // A side that is not shown has no cells, so a report for it ends here.
    if (indicator < 0 || indicator >= static_cast<int>(cells.size())) return;
    const IoState::IndicatorField& field = side == IoState::Side::Inputs ? *m_inputField : *m_outputField;
    const std::string value = field.IndicatorText(indicator);
    cells[static_cast<std::size_t>(indicator)]->Show(value, FillOf(side, value));
}

void CStateInOutDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event comes each time the window is shown again, but the poller must be started just
    // once.
    if (m_started) return;
    m_started = true;
    // Queued: a polled result that came in before the dialog opened is taken by the view first.
    QMetaObject::invokeMethod(this, [this] { m_poller->Start(); }, Qt::QueuedConnection);
}

void CStateInOutDlg::keyPressEvent(QKeyEvent* event) {
    // Caught before QDialog, which would look for a default button to press. accept() leads to
    // reject(), so Enter takes the same two passes as Escape, which QDialog itself turns into
    // reject().
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CStateInOutDlg::reject() {
    // While RequestClose() answers false the window stays open, and the poller's PostClose brings
    // control back here. Without a poller there is nothing to wait for and the dialog closes at
    // once.
    if (!m_poller || m_poller->RequestClose()) QDialog::reject();
}

void CStateInOutDlg::OnToggleAllOutputs() {
    std::vector<Parameter*> outputs;
    for (const IoState::PolledRow& row : PolledRows(*m_outputsGrid))
        if (row.parameter) outputs.push_back(row.parameter);
    // The list is captured by value, because the queued write may run after this method has
    // returned and its own vector is gone. Rows without a parameter were left out above.
    m_poller->QueueWrite({[outputs](DeviceLink& link) { return IoState::ToggleAllOutputs(link, outputs); },
                          [](const IoState::WriteOutcome& outcome) { IoState::Tell(outcome); }});
}
