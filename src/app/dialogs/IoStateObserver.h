// What the input/output-state dialog shows of its worker. Every call comes on the worker's thread; the
// dialog carries each over to its own thread, so none may wait for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace IoState {

enum class Side { Inputs = 0, Outputs = 1 };

class IoStateObserver {
public:
    virtual ~IoStateObserver() = default;
    // The first cell of a grid row shows what was read.
    virtual void ShowValue(Side side, int row, const std::string& text) = 0;
    virtual void SetRowColour(Side side, int row, std::uint32_t colour) = 0;
    // The cell paints itself again from its field's text.
    virtual void RepaintIndicator(Side side, int indicator) = 0;
    // The worker has ended: the dialog's close, asked for again.
    virtual void PostClose() = 0;
    // `call` runs on the dialog's thread (what came of a write the dialog asked for).
    virtual void RunOnDialogThread(std::function<void()> call) = 0;
};

}  // namespace IoState
