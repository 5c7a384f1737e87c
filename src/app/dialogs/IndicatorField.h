// The value texts of one side's indicator cells, shared by the dialog's worker, which sets them, and the
// dialog, which paints the cells from them. The worker never touches a cell: a redraw is a request that the
// observer carries to the dialog's thread, where the cell reads its text from here. The inputs' field also
// lists the parameters of the inputs grid's rows, for the models whose indicators show the input values.
#pragma once

#include "IoStateObserver.h"

#include "devices/IoStateView.h"

#include <mutex>
#include <string>
#include <vector>

namespace IoState {

class IndicatorField : public BaseDevice::IoStateIndicators {
public:
    // `count` cells, every text empty. `inputRows`: the parameter of each row of the inputs grid (null for
    // a row without one); none for the outputs.
    IndicatorField(Side side, int count, IoStateObserver& observer, std::vector<Parameter*> inputRows = {});

    int InputRowCount() const override { return static_cast<int>(m_inputRows.size()); }
    Parameter* InputRowParameter(int row) const override;

    // A cell that does not exist reads as an empty text and takes no text.
    int IndicatorCount() const override { return static_cast<int>(m_texts.size()); }
    std::string IndicatorText(int indicator) const override;
    void SetIndicatorText(int indicator, const std::string& text) override;
    void RedrawIndicator(int indicator) override;

private:
    bool Exists(int indicator) const { return indicator >= 0 && indicator < IndicatorCount(); }

    const Side m_side;
    IoStateObserver& m_observer;
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
    const std::vector<Parameter*> m_inputRows;
};

}  // namespace IoState
