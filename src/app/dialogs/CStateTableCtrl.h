// A grid of the input/output-state dialog, filled by the device model: a counter row's "Сброс" cell resets
// the counter in the device, and an edited output value is written at once, by the dialog's worker when
// one runs; the cell shows what came of it when the write has been made.
//
// While a cell is edited its parameter carries the changed flag, which the dialog's worker reads as "being
// edited, do not read". An edit that ends without a text (Escape, a list closed without a choice) gives
// the flag back as it was, so the row is read again.
#pragma once

#include "IoStatePoller.h"

#include "controls/grid/CTableCtrl.h"
#include "controls/grid/ParameterCellAdapter.h"
#include "devices/IoStateView.h"

#include <string>
#include <vector>

class DeviceLink;
class Parameter;

namespace myClass {

class CStateTableCtrl : public CTableCtrl, public BaseDevice::IoStateTable {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;

    CStateTableCtrl(DeviceLink& link, QWidget* parent = nullptr);
    ~CStateTableCtrl() override;

    // The text a failed write of an edited value is told with, in place of the parameter's error text;
    // empty for the error text.
    void SetWriteFailureText(const std::string& text) { m_writeFailureText = text; }
    // The worker that makes the grid's writes; without one they are made at once.
    void SetWriter(IoState::IoStatePoller* writer) { m_writer = writer; }
    // The widths the model gave, narrowed when the rows need the scroll bar.
    void ApplyColumnWidths();
    // The grid made `width` pixels wide, each column keeping its share of it.
    void SetWidthKeepingColumnShares(int width);
    // The parameter of the row's first cell, or null.
    Parameter* RowParameter(int row) const;

    void OnButtonCell(int row, int column) override;
    void OnBeginEdit(ModelObject* object) override;
    void OnEndEdit(const std::string& text) override;

    // ---- what the device model fills in ----
    // Flags given to a row and to its cells add up.
    void SetFullRowSelectAndInfoTips() override;
    int ClientWidth() const override { return GetClientWidth(); }
    void AddColumn(const std::string& title, int width) override;
    void SetColumnWidth(int column, int width) override;
    int AddRow(int index, const std::string& text) override;
    void SetRowObject(int row, Parameter* parameter, unsigned flags) override;
    void SetCell(int row, int column, const std::string& text, unsigned flags) override;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    struct Edit {
        Parameter* parameter = nullptr;
        std::uint8_t flagBefore = 0;
        std::string cellBefore;
        int row = -1;
        int column = -1;
        const QObject* editor = nullptr;
    };
    // An edit whose editor went without handing a text on.
    void OnEditorGone(const QObject* editor);
    void ForgetEdit();
    void Write(IoState::WriteRequest request);

    DeviceLink& m_link;
    IoState::IoStatePoller* m_writer = nullptr;
    CParameterCellAdapter m_adapter;
    std::string m_writeFailureText;
    std::vector<int> m_widths;
    bool m_infoTips = false;
    Edit m_edit;
    // The context of the watch on the editor: the base cuts every tie of an editor to the grid itself
    // when the edit ends, before the editor goes.
    QObject m_editWatch;
    QMetaObject::Connection m_editorWatch;
};

}  // namespace myClass
