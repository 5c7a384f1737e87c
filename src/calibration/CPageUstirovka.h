// Dialog "Юстировка прибора": the zero adjustment of the temperature and the humidity sensor, reached
// through the ZEF model's Calibrate. One group per sensor: a field for the reference value with
// "Применить", and "Сбросить" to clear the correction. Each button runs to its end before the dialog
// takes further input; nothing is read when the dialog opens.
#pragma once

#include "IntRegisters.h"
#include "ZeroAdjustment.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;

class CPageUstirovka : public QDialog {
    Q_OBJECT
public:
    // On the current device link.
    explicit CPageUstirovka(QWidget* parent = nullptr);
    // On other registers, with another wait (tests).
    CPageUstirovka(IntRegisters& registers, ZeroAdjustment::Wait wait, QWidget* parent = nullptr);
    ~CPageUstirovka() override;

    // Runs the dialog modally. Only closing ends it (the button, Escape, the window's close button), so the
    // result is Mb::IdCancel.
    int Show();

    void OnApplyTemperature() { ApplyZeroCorrection(ZeroAdjustment::Temperature); }
    void OnApplyHumidity() { ApplyZeroCorrection(ZeroAdjustment::Humidity); }
    void OnResetTemperature() { m_work.ResetZeroCorrection(ZeroAdjustment::Temperature); }
    void OnResetHumidity() { m_work.ResetZeroCorrection(ZeroAdjustment::Humidity); }

    QLineEdit* TemperatureEdit() const { return m_temperatureEdit; }
    QLineEdit* HumidityEdit() const { return m_humidityEdit; }
    QPushButton* ApplyTemperatureButton() const { return m_applyTemperature; }
    QPushButton* ApplyHumidityButton() const { return m_applyHumidity; }
    QPushButton* ResetTemperatureButton() const { return m_resetTemperature; }
    QPushButton* ResetHumidityButton() const { return m_resetHumidity; }
    QPushButton* CloseButton() const { return m_close; }

private:
    void OnInitDialog();
    void ApplyZeroCorrection(ZeroAdjustment::Sensor sensor);

    std::unique_ptr<DeviceIntRegisters> m_deviceRegisters;
    ZeroAdjustment m_work;
    QLineEdit* m_temperatureEdit = nullptr;
    QLineEdit* m_humidityEdit = nullptr;
    QPushButton* m_applyTemperature = nullptr;
    QPushButton* m_applyHumidity = nullptr;
    QPushButton* m_resetTemperature = nullptr;
    QPushButton* m_resetHumidity = nullptr;
    QPushButton* m_close = nullptr;
};
