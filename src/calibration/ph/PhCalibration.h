// The pH wizard's work without its widgets: the check of the module's temperature and electrode settings,
// the mode (pH or ORP, one or two buffer solutions), the texts of each step, the buffer values written, the
// status word that tells a point done, and the store with the report on the electrode pair's slope.
// Parameters are looked up by name in the document's trees (main and polled); every outcome that the
// engineer must see is told through the application's user interface.
#pragma once

#include "calibration/wizard/PollingReader.h"

#include <optional>
#include <string>
#include <vector>

class DeviceLink;
class DocumentAccess;
class Parameter;

namespace CalibrationPH {

class PhCalibration {
public:
    // How long a point may take before the wizard gives up on it.
    static constexpr int kPointTimeLimitMs = 15000;

    enum class Check { Stay, Confirmed, Declined };
    enum class Store { Failed, Repeat, Done };

    PhCalibration(DeviceLink& link, DocumentAccess* document);

    // 0 pH with one point, 1 pH with two, 2 ORP with one, 3 ORP with two.
    int m_mode = 0;
    // The item of 'tco.t': 0 the temperature is measured, 1 it is a set value.
    int m_tempSource = 0;

    static bool IsOrp(int mode) { return mode >= 2; }
    static bool HasTwoPoints(int mode) { return mode % 2 == 1; }

    // ---- page 1 ----
    // Reads 'tco.t' (told when it cannot be read or is no item of its list), then the temperature parameter
    // of its item and the electrode pair's 'E.Crd' and 'p.Crd', and asks the engineer whether they are right.
    Check CheckParameters();
    // The lists' selections (-1 none): the kind (pH, ORP) and the number of points; no kind leaves the mode.
    void ChooseMode(int kind, int points);

    // ---- the step pages ----
    static std::string Instruction(int step, int mode);
    // The labels of the typed buffer value and of the current value.
    static const char* TypedLabel(int mode);
    static const char* CurrentLabel(int mode);
    // The records a step page watches: the current value in `valueField`, and the measured temperature in
    // `temperatureField` when the temperature is measured. Parameters the tree lacks are left out.
    std::vector<CReading> WatchedReadings(int valueField, int temperatureField) const;
    // The set temperature, shown once, when the temperature is a set value.
    std::optional<std::string> FixedTemperature() const;
    // The status word, polled while a point waits; null when the tree lacks it.
    Parameter* Status() const;

    // The typed buffer value with "," as ".", or nothing (told) when it holds no number.
    static std::optional<std::string> AcceptBuffer(const std::string& typed);
    // The buffer parameter of the step and mode; null on a step the mode does not have.
    static const char* BufferParameter(int step, int mode);
    // The value into the step's buffer parameter. A write the device did not take is told: the point
    // cannot be adjusted to a value it never got. True when written, or when the step has no buffer.
    bool WriteBuffer(int step, const std::string& value);

    static bool IsStatus(const Wizard::Reading& reading);
    // Whether a reading of the status word says the point is done: read, "%i", bit 4 clear.
    static bool PointDone(const Wizard::Reading& reading);
    // Where a done point leads: the second point, or the save page.
    bool SecondPointFollows(int step) const { return step == 1 && HasTwoPoints(m_mode); }
    static std::string TimeLimitMessage();

    // ---- the save page ----
    // 'U.Apl' stores the coefficients; a store the device did not take is told and fails. Then the status
    // word: bit 3 asks for a repeat. Then, in the pH modes, the slope of the electrode pair, read from the
    // device's 'U.Apl' (not from the answer to the store, which echoes the request), is reported; last the
    // electrode pair's parameters are read again.
    Store Save();
    static void TellRepeat();

private:
    Parameter* Main(const char* name) const;
    Parameter* Polled(const char* name) const;
    void ReportSlope();

    DeviceLink& m_link;
    DocumentAccess* m_document;
};

}  // namespace CalibrationPH
