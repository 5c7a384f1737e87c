// The value texts of one side's indicator cells, shared by the dialog's worker, which sets them, and the
// dialog, which paints the cells from them. The worker never touches a cell: a redraw is a request that the
// observer carries to the dialog's thread, where the cell reads its text from here.
#pragma once

#include "IoStateObserver.h"

#include "devices/IoStateView.h"

#include <mutex>
#include <string>
#include <vector>

namespace IoState {

class IndicatorField : public BaseDevice::IoStateIndicators {
public:
    // `count` cells, every text empty.
    IndicatorField(Side side, int count, IoStateObserver& observer);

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
};

}  // namespace IoState
