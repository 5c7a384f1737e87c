// What the engineer chooses from in the input modules' factory calibration: the four calibration types
// and what each shows, the sensors each type calibrates with the code the module takes for each, the
// valve-position inputs, and the instruction for a sensor of type 1. The item texts are kept as the
// modules were delivered with them, Latin letters among the Cyrillic ones included.
#pragma once

#include <span>
#include <string>

namespace InputCalibration {

// The calibration types, as the type list's indexes.
enum Type { NotChosen = 0, Characteristic = 1, ColdJunction = 2, Complex = 3, ValvePosition = 4 };
inline constexpr int kTypeCount = 5;

struct TypeRow {
    const char* item;         // the type list's text
    const char* description;  // shown under the list
    bool sensors;             // the sensor list and its caption are shown
    bool inputs;              // the input list and "Номер канала" are shown
    bool code;                // the access code can be typed
};
// Type 0 to 4.
const TypeRow& TypeOf(int type);

struct SensorRow {
    const char* text;
    int code;  // what the module's 'in-t' command takes for the sensor
};
// The sensor list of a type; empty for the types without one.
std::span<const SensorRow> Sensors(int type);

// The number of the instruction text for a sensor code (1 to 41); -1 for any other code.
int InstructionOfCode(int code);
// Instruction text 0 to 10; empty for any other number.
const char* InstructionText(int number);

// The valve-position inputs: "Вход №1" for input 0, up to input 7.
inline constexpr int kInputCount = 8;
std::string InputItem(int index);

}  // namespace InputCalibration
