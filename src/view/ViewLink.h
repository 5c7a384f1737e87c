// What the parameter view asks of the document's device link: the single-parameter exchanges it runs on
// the user-interface thread (an edit, the automatic read of an expanded branch), the modal exchange of
// one parameter, the two threads and the port.
//
// The program's link is the document's device object; tests give a fake.
#pragma once

class CKRN6Doc;
class DeviceLink;
class Parameter;

class ViewLink {
public:
    virtual ~ViewLink() = default;

    // The single-parameter operations (read, write, compare), run on the calling thread.
    virtual DeviceLink& Exchange() = 0;
    // Writes a changed parameter at once when immediate-write mode is on: the write's result, or 1000
    // when nothing was written.
    virtual int WriteParameterIfImmediate(Parameter& parameter) = 0;
    // The modal exchange dialog for one parameter (operation 3 reads it, 9 writes it); the dialog's result.
    virtual int RunSingleParameterOperation(int operation, Parameter& parameter) = 0;

    // The link learns its document when the view first shows it.
    virtual void SetDocument(CKRN6Doc& document) = 0;
    virtual bool HasTransmitThread() const = 0;
    // False when the thread could not be started.
    virtual bool StartTransmitThread() = 0;
    // 0 when the polling thread runs (also when it already did), 1 when it could not be started.
    virtual int StartScanThread(CKRN6Doc& document) = 0;

    // The program's port settings were edited: their change flags are cleared and the port is opened
    // again with them (asking the user on failure).
    virtual void ReopenPortWithNewSettings() = 0;
};
