// Dialog "Продолжение юстировки": the run of one input-module calibration, a step per press of
// "Продолжить", with the instructions, the results and a status line. A step runs on the dialog's thread
// and takes seconds: what the engineer clicks or types meanwhile is dropped, never taken as the next step
// once it ends, but for a cancel, which ends the step at once. Every way out ends the module's calibration
// process; what the run asks for next (a new mode dialog, a new run) opens once it has closed.
#pragma once

#include "InputCalibrationRun.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Dialogs {

class CCalibrate2 : public QDialog, private InputCalibration::RunView {
    Q_OBJECT
public:
    CCalibrate2(InputCalibration::KesmarLink& link, int type, std::string instruction, int channel,
                InputCalibration::Run::Wait wait, QWidget* parent = nullptr);
    // The end command once more, while the device link is there.
    ~CCalibrate2() override;

    void OnOK();
    // "Отмена", Escape and the window's close button; while a step runs, they end it at once.
    void reject() override;

    const InputCalibration::Run& Work() const { return *m_run; }
    QLabel* MainText() const { return m_mainText; }
    QLineEdit* StatusLine() const { return m_statusLine; }
    QPushButton* ContinueButton() const { return m_continue; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    // While a step runs, what the engineer does to this dialog is dropped, but for a cancel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(const InputCalibration::RunScreen& screen) override;
    bool StopRequested() override;
    // One step of the run, with the engineer's input held off; a cancel during it ends the run.
    void RunStep(const std::function<InputCalibration::StepResult()>& step);
    void End(const InputCalibration::StepResult& result);

    InputCalibration::KesmarLink& m_link;
    InputCalibration::Run::Wait m_wait;
    QLabel* m_mainText = nullptr;
    QLineEdit* m_statusLine = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_cancel = nullptr;
    std::unique_ptr<InputCalibration::Run> m_run;
    bool m_busy = false;
    bool m_stopRequested = false;
};

}  // namespace Dialogs
