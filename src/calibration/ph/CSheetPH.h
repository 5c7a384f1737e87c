// The pH wizard: the access code and a check of the module's temperature and electrode settings, the
// choice of pH or ORP with one or two buffer solutions, a page per buffer solution that shows the live
// value and temperature and, after Next, waits (15 s at most) until the device reports the point done,
// and the store of the coefficients with the report on the electrode pair.
#pragma once

#include "PhCalibration.h"
#include "calibration/wizard/CPollingSheet.h"

#include <memory>

namespace CalibrationPH {

class CSheetPH : public CPollingSheet {
    Q_OBJECT
public:
    CSheetPH(const Wizard::Environment& environment, BaseDevice::CBaseDevice* model, QWidget* parent = nullptr);

    PhCalibration& Calibration() { return m_calibration; }

    // The wizard with its pages, not shown yet.
    static std::unique_ptr<CSheetPH> Make(const Wizard::Environment& environment, BaseDevice::CBaseDevice* model,
                                          QWidget* parent);

protected:
    // Any timer of this sheet is the point's time limit.
    void OnTimer(int id) override;

private:
    PhCalibration m_calibration;
};

}  // namespace CalibrationPH
