// The calibration of the output modules' analog outputs, without its widgets: each output has two points,
// K4 and K20 (its 4 mA and its 20 mA end), each a raw value 0..4095 that the module keeps as the indexed
// command 'CLB.K'. The engineer picks a point, which the module then drives ('CLB.I'), watches the output
// on a reference instrument and nudges or types the value; each change the engineer makes is written at
// once, with the point's attributes as they were. 'CLB.A' ends the calibration on every way out.
//
// Point n of output k (from 1) is 2k - 2 (K4) and 2k - 1 (K20): the linear index of its 'CLB.K'.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class DeviceLink;
class Parameter;

namespace OutputCalibration {

inline constexpr int kMinValue = 0;
inline constexpr int kMaxValue = 4095;

struct Point {
    std::string text;  // "K4  выхода №1", "K20 выхода №1"
    int number;
    bool operator==(const Point&) const = default;
};

class Calibration {
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;
    // "POUt" of output n in slot n - 1, null where the module has none.
    using OutputTypes = std::array<Parameter*, 8>;

    enum class Selected { Shown, Closed };

    // Without a device link the calibration does nothing. `wait` is the pause after the end command.
    Calibration(DeviceLink* link, const OutputTypes& outputTypes, Wait wait);

    // The points of the analog outputs, sorted by their text (the K20 points come first); a discrete output
    // ("Дискретный") has none. An output type not read yet is read first while automatic reading is on.
    std::vector<Point> Points();

    // The engineer picked a point: the point chosen before is written, the new one read (its value is
    // Value() then) and driven. A point whose read failed has no value until one is typed, and no
    // attributes until the device tells them. Closed: the engineer would not calibrate a point marked not
    // editable, and the calibration has ended.
    Selected Select(int point);
    // A typed value committed: written into the current point (a failed write is told). False, with a
    // message and nothing written, for a text that is no value 0..4095.
    bool Commit(const std::string& typed);
    // A step button: the value moved by `delta` and written. False, and nothing happens, beyond 0..4095 or
    // while the point has no value.
    bool Step(int delta);
    // Every way out, once a point has been chosen: the current point written (when it has a value), then
    // the end command. False when the end command failed.
    bool Finish();

    int CurrentPoint() const { return m_point; }
    bool HasValue() const { return m_value.has_value(); }
    // 0 while the point has no value.
    int Value() const { return m_value.value_or(0); }

    bool WritePoint();
    bool SelectPoint(int point);
    bool FinishCalibration();

private:
    DeviceLink* m_link;
    OutputTypes m_outputTypes;
    Wait m_wait;
    // Whether the engineer wants a point marked not editable calibrated all the same.
    bool ConfirmNotEditable(const Parameter& point);

    std::optional<int> m_value;
    int m_point = -1;
    // The current point's attributes as the device told them; none while it has not.
    bool m_attributesKnown = false;
    std::uint8_t m_editAttr = 1;
    std::uint8_t m_ownerAttr = 0;
};

}  // namespace OutputCalibration
