// The strain-gauge calibration of a bridge input module with one or four channels, without its pages.
//
// Factory: the sensor's sensitivity goes into the channel's 'Sens', the device measures a reference
// voltage at the low and at the high end of that sensitivity's range ('zU.Sh', 'zU.Sc') and stores the
// result ('U.Apl'). User: at two points the engineer applies a voltage, which the device measures, and
// types the physical value in percent of the range and in units; the values at 0 % and 100 % of the range
// go into 'zu.fn', 'zu.fx' and the channel's 'v.min', 'v.max'.
//
// Every exchange is done or failed as the device answered it (an exception answer is a failure too), every
// failure is told through the application's user interface, and the results tell the pages where to go.
// Polled parameters are read on copies. Nothing is computed from points that share their percent or from a
// voltage that was never measured.
#pragma once

#include "calibration/CalibrationLink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DocumentAccess;
class Parameter;

namespace CalibrationSG {

class StrainGaugeCalibration {
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;

    enum Kind { Factory = 0, User = 1 };
    // The two points of the user calibration.
    enum Point { Lower = 0, Upper = 1 };

    // Where Next on the first page leads.
    enum class FirstStep { Stay, ShowKinds, FactoryLowEnd, UserLowerPoint };
    // What Finish on a save page leads to.
    enum class Finish {
        Closed,        // the wizard closes
        Stay,          // the user was told; the page stays as it is
        StatusFailed,  // factory: the device reports a failed calibration; Back "Повторить", Finish disabled
        Restart,       // user: the user was told; back to the first page
        ReenterPoints  // user: the points cannot be used; back to the lower point
    };

    // `fourChannels` is the model's channel-count flag: the commands to a channel are indexed with it.
    // `wait` makes the pause after the low-end measurement.
    StrainGaugeCalibration(DocumentAccess* document, CalibrationLink link, bool fourChannels, Wait wait = Sleep);

    // ---- the first page ----
    // The module's channels: one per 'Sens' of the main tree.
    int ChannelCount() const { return static_cast<int>(m_sensParams.size()); }
    // "Канал №1" ...
    std::vector<std::string> ChannelItems() const;
    // The items of the first channel's sensitivity with their input ranges.
    std::vector<std::string> SensitivityItems() const;
    // `channel` is -1 for none chosen (0 when the list is not shown), like `kind` and `sensitivity`.
    FirstStep Next(const std::string& typedCode, int kind, int channel, int sensitivity);

    // ---- the factory steps ----
    std::string LowEndInstruction() const;
    static std::string HighEndInstruction();
    // 'zU.Sh' with the pause after it, 'zU.Sc': true when the device took the command.
    bool MeasureLowEnd();
    bool MeasureHighEnd();
    Finish StoreFactory();

    // ---- the user steps ----
    // The point's unit value from the device's 'v.min' or 'v.max', once per page.
    void LoadPointUnits(Point point);
    // The instruction with the channel's current sensitivity (read now) and its range.
    std::string PointInstruction(Point point);
    // The typed fields as the page shows them: percent "%.0f", units "%.3f".
    std::string PercentText(Point point) const;
    std::string UnitsText(Point point) const;
    // A voltage report of the polling thread (nothing: the read failed): the text of the voltage field.
    std::string TakeVoltage(Point point, std::optional<float> millivolts);
    // Next on a point page: the typed percent and units ("," read as "."); false after telling the user.
    bool ReadInput(Point point, const std::string& percent, const std::string& units);
    Finish StoreUser();

    // The polled live voltage of the chosen channel; null when the description has none.
    Parameter* VoltageParameter() const;

    static void Sleep(std::chrono::milliseconds duration);

private:
    struct PointValues {
        float percent = 0.0f;
        float units = 0.0f;
        std::optional<float> millivolts;  // none until a voltage was shown on the point's page
    };

    bool MeasureEnd(const char* command);
    // A command to the chosen channel: indexed with it when the module has four channels.
    CommandParameter ChannelCommand(const char* name, const char* type, std::string value) const;
    Parameter* ChannelSens() const;
    Parameter* MainParameter(const char* name) const;

    DocumentAccess* m_document;
    CalibrationLink m_link;
    bool m_fourChannels;
    Wait m_wait;
    std::map<std::uint16_t, Parameter*> m_sensParams;
    int m_channel = -1;
    int m_sensitivity = -1;
    PointValues m_points[2] = {{0.0f, 0.0f, std::nullopt}, {100.0f, 0.0f, std::nullopt}};
};

}  // namespace CalibrationSG
