// Dialog "Режим юстировки", the first of the input modules' factory calibration (QVI-01, QVI-04): the
// calibration type, the sensor (and for valve positions the input), and the type's access code. On
// "Продолжить" the sensor code goes into the module and the run dialog takes over.
#pragma once

#include "InputCalibrationChoice.h"
#include "InputCalibrationRun.h"
#include "InputCalibrationTables.h"

#include <QDialog>

class AccessCodeEdit;
class CComboEx;
class QComboBox;
class QLabel;
class QPushButton;

namespace Dialogs {

class CCalibrate1 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 334;

    // `wait` is the pause of the run dialogs that follow.
    explicit CCalibrate1(InputCalibration::KesmarLink& link, QWidget* parent = nullptr);
    CCalibrate1(InputCalibration::KesmarLink& link, InputCalibration::Run::Wait wait, QWidget* parent = nullptr);

    void OnTypeChanged();
    // A new type's sensors (none chosen); for valve positions also the inputs, whose choice stays.
    void FillSensorLists(int type);
    void OnSelchangeInput() { FillSensorLists(InputCalibration::ValvePosition); }
    void OnOK();

    QComboBox* TypeList() const { return m_types; }
    QLabel* Description() const { return m_description; }
    QLabel* SensorCaption() const { return m_sensorCaption; }
    CComboEx* SensorList() const { return m_sensors; }
    QLabel* InputCaption() const { return m_inputCaption; }
    CComboEx* InputList() const { return m_inputs; }
    AccessCodeEdit* CodeEdit() const { return m_code; }
    QPushButton* ContinueButton() const { return m_continue; }

private:
    void OnInitDialog();
    // The notes around it and the run dialog, once this dialog has closed.
    void RunCalibration(const InputCalibration::Choice& choice);

    InputCalibration::KesmarLink& m_link;
    InputCalibration::Run::Wait m_wait;
    InputCalibration::ModeChoice m_choice;
    int m_filledType = -1;
    QComboBox* m_types = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_sensorCaption = nullptr;
    CComboEx* m_sensors = nullptr;
    QLabel* m_inputCaption = nullptr;
    CComboEx* m_inputs = nullptr;
    AccessCodeEdit* m_code = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The calibrate operation of the input modules: the mode dialog on the current device link, without a
// parent window. Mb::IdOk when a run followed, Mb::IdCancel when not; UserInterface::kDialogNotShown
// without a device link.
int RunInputCalibration();

}  // namespace Dialogs
