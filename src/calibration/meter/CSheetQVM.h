// The meter wizard: the instruction of each step; Next of the first step puts the meter into calibration
// mode, and every step then waits, polling the mode word, until the meter reports the step done (next
// page), reports a failure or takes longer than two minutes (error page). Three steps, or four for the
// three-phase meter.
#pragma once

#include "MeterCalibration.h"
#include "calibration/wizard/CPollingSheet.h"

#include <memory>

namespace CalibrationQVM {

class CSheetQVM : public CPollingSheet {
    Q_OBJECT
public:
    CSheetQVM(const Wizard::Environment& environment, BaseDevice::CDeviceQVM& model, QWidget* parent = nullptr);

    MeterCalibration& Calibration() { return m_calibration; }

    // Waiting also keeps Next from being pressed again.
    void StartWaiting(int limitMs) override;
    void StopWaiting() override;

    // The wizard of `steps` steps (3, or 4 with the third-step page) with its pages, not shown yet.
    static std::unique_ptr<CSheetQVM> Make(const Wizard::Environment& environment, BaseDevice::CDeviceQVM& model,
                                           int steps, QWidget* parent);

protected:
    void OnTimer(int id) override;

private:
    MeterCalibration m_calibration;
};

}  // namespace CalibrationQVM
