// Dialog "Юстировка аналоговых выходов" of the output modules (QVO-01, QVO-02): the list of calibration
// points, the value of the chosen one with buttons that nudge it by 2, 5 and 10, and "Закончить". A value
// is written when the engineer changes it (a step, or a typed value committed with Enter or by leaving
// the field), never when the dialog only shows it; every way out writes the current point and ends the
// calibration.
#pragma once

#include "OutputCalibration.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace Dialogs {

class CCalibration : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 336;
    static constexpr int kSteps[] = {-2, 2, -5, 5, -10, 10};

    // `link` null: the dialog does nothing.
    CCalibration(DeviceLink* link, const OutputCalibration::Calibration::OutputTypes& outputTypes,
                 OutputCalibration::Calibration::Wait wait, QWidget* parent = nullptr);
    ~CCalibration() override;

    void OnSelchangePoint();
    void StepValue(int delta);
    // Enter in the field, or the field left.
    void OnCommitValue();
    void OnClickedFinish();
    // Escape and the window's close button.
    void reject() override;

    QListWidget* PointList() const { return m_points; }
    QLineEdit* ValueEdit() const { return m_value; }
    QPushButton* StepButton(int delta) const;
    QPushButton* FinishButton() const { return m_finish; }

protected:
    // Enter in the value field commits the value; it does not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    // The current point's value as the field shows it: empty while the point has none.
    QString ShownValue() const;
    void ShowValue();
    // A typed value not committed yet is committed now; false when it was refused (the point's value is
    // shown again).
    bool CommitPending();
    void EnableEditing(bool enabled);
    // The current point written, the end command sent; false (the dialog stays) when a typed value was refused.
    bool Leave();

    OutputCalibration::Calibration m_work;
    QListWidget* m_points = nullptr;
    QLineEdit* m_value = nullptr;
    QPushButton* m_stepButtons[std::size(kSteps)] = {};
    QPushButton* m_finish = nullptr;
    bool m_leaving = false;
};

// The calibrate operation of the output modules, on the current device link, without a parent window:
// Mb::IdOk or Mb::IdCancel, UserInterface::kDialogNotShown without a device link.
int RunOutputCalibration();

}  // namespace Dialogs
