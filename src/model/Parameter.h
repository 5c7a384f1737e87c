// One device parameter: the unit that is read, written, compared, polled, shown as a row of the parameter
// tree, edited, stored in the configuration file and listed in the HTML export.
#pragma once

#include "MyConverter.h"
#include "TreeRows.h"

#include <atomic>
#include <memory>
#include <string>

class DeviceLink;
struct ScanRecord;
class WaitableTimer;

class Parameter : public MyConverter {
public:
    static const RuntimeClass classParameter;  // schema 1

    Parameter();
    explicit Parameter(const std::string& name);
    Parameter(std::uint16_t registerNumber, std::uint8_t registerCount, std::uint8_t functionCode);
    // Copies the name, the type text, the index fields, the editable flag and the scan tag; the rest is as
    // in a new parameter.
    Parameter(const Parameter& other);
    Parameter& operator=(const Parameter&) = delete;
    ~Parameter() override;

    const RuntimeClass& GetRuntimeClass() const override { return classParameter; }

    void Reset();

    // Validates a typed value by the type text and the range; on acceptance stores it (possibly
    // reformatted) with the change flag set and returns 1; on refusal changes nothing and returns 0.
    // `sixDecimals` formats accepted floating values with "%f" instead of "%.3f". Shows no message.
    virtual int SetValueFromText(const std::string& text, bool sixDecimals);

    // The name read as a hexadecimal number ("0x0005" is 5; 0 when it does not begin with one).
    unsigned GetRegisterKey() const;
    int GetImageIndex() const;
    std::string GetTypeWording() const;
    bool GetRawFloat(std::array<std::uint8_t, 4>& out) const;

    // Any of the three change flags.
    bool IsChanged() const { return m_changed || m_changedReserved || m_attrChanged; }
    void ClearChangeFlags() { m_changed = m_changedReserved = m_attrChanged = 0; }

    // ---- polling ----
    bool HasScanTimer() const { return m_scanTimer != nullptr; }
    bool IsScanning() const { return m_scanning != 0; }
    bool InitScanTimer();
    int StartScan();
    int StopScan();
    // Polls the parameter (the polling thread, under the exchange lock): reads a copy of the request made
    // with the scan timer and queues the result for the view. Of the parameter itself only the polling flag
    // is read, so the user-interface thread shows and edits it meanwhile without a lock.
    void OnScanTimer(DeviceLink& device);
    // What a copy needs beyond the copy constructor to be exchanged as `other` is: its register, register
    // count, function code, decimals and range. A thread other than the user-interface thread reads into
    // such a copy, never into the parameter the tree shows.
    void TakeExchangeSettings(const Parameter& other);
    // Takes a polled result on the user-interface thread: the value after a successful read, the error
    // text after a failed one.
    void ApplyScanRecord(const ScanRecord& record);
    WaitableTimer* ScanTimer() const { return m_scanTimer.get(); }

    // ---- rows of the tree-list control ----
    TreeList::Colour RowColour() const;
    // The value text as its row shows it: a "CodP" bit field in hexadecimal ("0x5a"); m_value keeps the
    // device's text, which is what a write sends.
    std::string DisplayValue() const;
    TreeList::Item InsertIntoView(TreeList::TreeRows& rows, TreeList::Item parent, int image, int selectedImage,
                                  bool showIndex);
    void FillViewRow(TreeList::TreeRows& rows, TreeList::Item row, bool showIndex);
    void RefreshRow(TreeList::TreeRows& rows);
    void FillCodPSubRows(TreeList::TreeRows& rows, TreeList::Colour colour);
    static std::string GetCodPFieldText(int value, int field);

    // ---- HTML list ----
    // Appends one row of the exported list ("\n" line ends; the export writes the file's own line ends).
    void WriteHtmlRow(std::string& out, int number, const std::string& indexText) const;

    // ---- configuration file ----
    // The parameter record. Loading takes the values, texts, change flags and attributes; the index
    // fields, the scan tag and the editable flag are read and dropped, because the description decides
    // them (a file must not make a parameter broadcast or a read-only one editable).
    void SerializeRecord(ArchiveWriter& archive) const;
    void SerializeRecord(ArchiveReader& archive, bool keepCurrentValue);

    std::string m_comment;
    std::uint8_t m_indexed = 0;
    // Also the mark of a value being edited in the input/output-state dialog, which that dialog's worker
    // reads on its own thread.
    std::atomic<std::uint8_t> m_changed{0};
    std::uint8_t m_changedReserved = 0;
    std::uint8_t m_attrChanged = 0;
    std::string m_errorText;
    std::uint8_t m_editable = 1;
    std::uint8_t m_editAttr = 1;
    std::uint8_t m_ownerAttr = 0;
    // 0 no attributes, 1 ordinary attributes, 2 and more: the attribute tree was cut (the index multiplicity).
    std::int8_t m_attributes = 0;
    // Scan tag: the linear index, copied when the scan timer is made. 255 sends the next exchange to the
    // broadcast address.
    std::int32_t m_tag = 0;
    std::int32_t m_linearIndex = 0;
    // This parameter's slot in the device link's "POUt" table, cleared when the parameter is destroyed.
    Parameter** m_poutSlot = nullptr;
    // 0 none, 1 "+", 2 "*".
    std::int32_t m_indexMode = 0;
    std::int32_t m_scanPeriod = 1000;
    // Set and cleared by the user-interface thread, read by the polling thread.
    std::atomic<std::uint8_t> m_scanning{0};
    TreeList::Item m_row = nullptr;
    std::string m_initialValue;

private:
    // What a poll sends: the name, the type, the register layout, the range and the tag, not the value and
    // the texts the user-interface thread works on.
    std::unique_ptr<Parameter> PollCopy() const;

    std::unique_ptr<WaitableTimer> m_scanTimer;
    // The poll's copy, made with the timer while no thread polls.
    std::unique_ptr<const Parameter> m_pollRequest;
};
