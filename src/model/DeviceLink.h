// What the bulk operations of parameter containers need from the device link.
//
// The device object implements it with the single-parameter operations of the exchange code; tests use a
// fake. Result codes: 0 success, 2 exchange failed (the reason is the parameter's error text), -1 port
// not open, 3 stop requested, 5 value "Нет данных", 6 parameter without a linear index.
#pragma once

#include <string>

class Parameter;

class DeviceLink {
public:
    virtual ~DeviceLink() = default;

    // The manual-reset stop event: set by the abort button, five time-outs in a row, the connection dialog
    // and the exit watcher; bulk operations test it between parameters.
    virtual bool IsStopRequested() const = 0;

    // Read one parameter, with the exchange log line and the error log; `stopAfterTimeouts` counts
    // time-outs towards the five-in-a-row stop.
    virtual int ReadParameterFromDevice(Parameter& parameter, bool stopAfterTimeouts) = 0;
    // Write one parameter; mode < 0 writes its initial value.
    virtual int WriteParameterToDevice(Parameter& parameter, int mode) = 0;
    virtual int CompareParameterWithDevice(Parameter& parameter) = 0;

    // One bare transfer: no log line, no error log, no time-out counting (the polling thread's read).
    virtual int ReadWriteParameter(Parameter& parameter, bool write) = 0;

    // A line in the exchange dialog's log; nothing without an open dialog.
    virtual void ExchangeLog(const std::string& line) = 0;

    // Parameters processed by the running operation (moves the exchange dialog's progress bar).
    virtual void AddProgressDone(int count) = 0;
};
