// The grid of the connection setup and of the device choice: every cell of a row carries the row's
// parameter, and an ended edit goes into it through the parameter's own check, so a refused text leaves
// the old value in view. An address no request may carry is refused as well.
//
// The port's cell offers the port in use, the system's ports, the converters' links and the ports typed
// before, and takes a typed path.
#pragma once

#include "CTableCtrl.h"
#include "ParameterCellAdapter.h"

#include "document/PortChoices.h"

namespace myClass {

class CSetupTableCtrl : public CTableCtrl {
    Q_OBJECT
public:
    explicit CSetupTableCtrl(QWidget* parent = nullptr);

    void OnEndEdit(const std::string& text) override;

    // The row whose cells carry this object, or -1.
    int FindRow(const ModelObject* object) const;

    // Where the port's list looks for ports (tests give folders of their own).
    void SetPortSources(const PreStart::PortSources& sources) { m_adapter.sources = sources; }

signals:
    // A value was stored in a parameter (not sent for a refused text).
    void ValueChanged(int row);

private:
    class Adapter : public CParameterCellAdapter {
    public:
        CellEditInfo Describe(const ModelObject& object) const override;
        std::vector<std::string> DropDownItems(const ModelObject& object) const override;
        PreStart::PortSources sources;
    };
    Adapter m_adapter;
};

}  // namespace myClass
