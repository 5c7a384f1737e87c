// Dialog "Состояние входов и выходов": the live state of a module's discrete inputs and outputs. Above each
// grid of values stands a field of numbered indicator cells; the worker (IoStatePoller) reads one row every
// 100 ms, alternately of the inputs and of the outputs. An edited output value and a counter's "Сброс" are
// written at once. What the dialog shows, and where, comes from the current device model.
//
// The inputs stand in the left column, the outputs in the right one; each column is as wide as its cells
// reach, so that the cells of one never run into the other. A module with one kind only shows it in the
// left column, and the dialog is as wide as one column. Closing (Escape, Enter, the close box) takes two
// passes: the first tells the worker to stop, the worker asks again once its tick has ended, and that
// closes the dialog.
#pragma once

#include "IndicatorField.h"
#include "IndicatorLayout.h"
#include "IoStateObserver.h"
#include "IoStatePoller.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class CGradientStatic;
class DeviceLink;
class QPushButton;

namespace BaseDevice {
class CBaseDevice;
}

namespace myClass {
class CmyStatic;
class CStateTableCtrl;
}  // namespace myClass

class CStateInOutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 322;

    // Parentless: the document owns it. The model and the link outlive the dialog.
    CStateInOutDlg(BaseDevice::CBaseDevice& model, DeviceLink& link, QWidget* parent = nullptr);
    ~CStateInOutDlg() override;

    // Closes when the worker has ended; otherwise tells it to stop (it then asks for the close).
    void reject() override;
    // Enter closes as Escape does.
    void accept() override { reject(); }
    // "Вкл/Выкл все ВЭ".
    void OnToggleAllOutputs();

    CGradientStatic* InputsCaption() const { return m_inputsCaption; }
    CGradientStatic* OutputsCaption() const { return m_outputsCaption; }
    myClass::CStateTableCtrl* InputsGrid() const { return m_inputsGrid; }
    myClass::CStateTableCtrl* OutputsGrid() const { return m_outputsGrid; }
    const std::vector<myClass::CmyStatic*>& InputIndicators() const { return m_indicators[0]; }
    const std::vector<myClass::CmyStatic*>& OutputIndicators() const { return m_indicators[1]; }
    QPushButton* ToggleAllButton() const { return m_toggleAll; }
    bool WorkerEnded() const { return m_poller && m_poller->HasEnded(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Observer;

    void OnInitDialog();
    // The side's cells, made over the field's rectangles; returns the lowest and rightmost pixel they reach.
    QPoint MakeIndicators(IoState::Side side, const IoState::IndicatorGrid& field);
    // The caption and the grid of a side over the column from `left` to `right` (dialog units).
    void PlaceColumn(IoState::Side side, int left, int right);
    void FitToContents(bool inputs, bool outputs, QPoint indicatorsReach);
    // On the dialog's thread: the cell shows its field's text again.
    void RepaintIndicator(IoState::Side side, int indicator);
    std::vector<IoState::PolledRow> PolledRows(const myClass::CStateTableCtrl& grid) const;
    myClass::CStateTableCtrl* Grid(IoState::Side side) const;

    BaseDevice::CBaseDevice& m_model;
    DeviceLink& m_link;
    CGradientStatic* m_inputsCaption;
    CGradientStatic* m_outputsCaption;
    myClass::CStateTableCtrl* m_inputsGrid;
    myClass::CStateTableCtrl* m_outputsGrid;
    QPushButton* m_close;
    QPushButton* m_toggleAll;
    std::array<std::vector<myClass::CmyStatic*>, 2> m_indicators;
    std::unique_ptr<Observer> m_observer;
    std::unique_ptr<IoState::IndicatorField> m_inputField;
    std::unique_ptr<IoState::IndicatorField> m_outputField;
    std::unique_ptr<IoState::IoStatePoller> m_poller;
    bool m_started = false;
};
