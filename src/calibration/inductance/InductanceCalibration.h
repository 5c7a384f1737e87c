// The mutual-inductance calibration of an input module, without its pages.
//
// Factory: with a mutual-inductance box on the input, the device measures the lower and the upper end of
// its range ('zU.Sh', 'zU.Sc') and stores the result ('U.Apl'). User: a characteristic of 2 to 21 points
// maps inductance to a physical quantity; the inductances are typed or measured by the device, and Finish
// writes the points ('uU.Pn'), the coefficients of the natural cubic spline through them ('uU.Kf') and
// stores them.
//
// Every exchange is done or failed as the device answered it, every failure is told through the
// application's user interface, and the results tell the pages where to go. The points are checked and the
// spline solved before anything is written, so a set the device cannot take leaves the device as it was.
#pragma once

#include "calibration/CalibrationLink.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

class DocumentAccess;
class Parameter;

namespace CalibrationMI {

inline constexpr int kMinPoints = 2;
inline constexpr int kMaxPoints = 21;
// Readings of one measurement.
inline constexpr int kReadings = 32;

// The objects of a point-table row: the inductance the device takes as point `row` ('uU.Pn'), the
// physical quantity there ('FV', never exchanged), and the device's measured inductance ('Rd.fH').
std::unique_ptr<Parameter> MakeInductanceCell(int row);
std::unique_ptr<Parameter> MakeQuantityCell();
std::unique_ptr<Parameter> MakeMeasuringCell();

// The running value of a measurement after one more reading: the reading itself while the value is 0,
// else the mean of both (each new reading weighs one half).
float RunningValue(float running, float reading);

class InductanceCalibration {
public:
    enum Kind { Factory = 0, User = 1 };
    enum UserKind { Typed = 0, Measured = 1 };

    enum class FirstStep { Stay, ShowKinds, FactoryLowerEnd, TypedTable, MeasuredTable };
    enum class Finish { Closed, Stay };

    // `document` null: no active document.
    InductanceCalibration(DocumentAccess* document, CalibrationLink link);

    // ---- the first page: -1 for a list without a selection ----
    FirstStep Next(const std::string& typedCode, int kind, int userKind) const;

    // ---- the factory steps ----
    // Reads the device's variant ('tdev') for the lower end of its range.
    std::string LowerEndInstruction() const;
    static std::string UpperEndInstruction();
    // 'zU.Sh', 'zU.Sc': true when the device took the command.
    bool MeasureLowerEnd() const;
    bool MeasureUpperEnd() const;
    Finish StoreFactory() const;

    // ---- the point table ----
    // The typed point count, 2 to 21; nothing after telling the user.
    static std::optional<int> PointCount(const std::string& typed);
    // 32 readings of `measuring` under the wait cursor, each folded into the running value; nothing after
    // telling the user of a failed read.
    std::optional<float> Measure(Parameter& measuring) const;
    // The first n rows: inductance (x, in any order, no two equal) and quantity (y) of each point.
    Finish StoreTable(std::span<Parameter* const> inductances, std::span<const Parameter* const> quantities) const;

    bool HasDocument() const { return m_document != nullptr; }

private:
    bool MeasureEnd(const char* command) const;
    bool Store() const;

    DocumentAccess* m_document;
    CalibrationLink m_link;
};

}  // namespace CalibrationMI
