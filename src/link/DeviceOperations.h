// The device operations the rest of the program calls, on the current device link (g_device). Without a
// device link each does nothing and returns 0.
//
// Results of the single-parameter operations: 0 success; 2 exchange failed (the parameter's error text
// says why); -1 port not open; 3 comparison not made (stop requested); 5 write refused, the value is
// "Нет данных"; 6 parameter without a linear index.
#pragma once

#include <string>

class DescBranch;
class Parameter;

int ReadParameterFromDevice(Parameter* parameter, bool stopAfterTimeouts);
// Mode < 0 writes the initial value.
int WriteParameterToDevice(Parameter* parameter, int mode);
// Writes a changed parameter at once when immediate-write mode is on; 1000 when nothing was written.
int WriteParameterIfImmediate(Parameter* parameter);
int CompareParameterWithDevice(Parameter* parameter);

void ExchangeLog(const std::string& text);
// 1: send the INIT command afterwards (unless new network settings are to be applied).
void ExchangeDone(int flag);
// Progress total of an operation over the branch: mode > 0 every parameter, 0 the changed ones, < 0
// those with an initial value; 0 without a branch. The count done starts at 0.
void InitProgress(const DescBranch* branch, int mode);

// Initialising and the special attributes are no longer behind an authorisation.
void ShowAuthorizationNotice();

// Menu items whose check marks the exchange code reads.
inline constexpr int kAutoReadMenuItem = 134;
inline constexpr int kImmediateWriteMenuItem = 268;
// Menu command of reading every parameter.
inline constexpr int kReadAllCommand = 139;
