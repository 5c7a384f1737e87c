// The keys an in-place editor of the tree-list control keeps for itself: Tab, Enter, Esc, Delete and Ctrl
// chords (and, for a list, the arrows) are neither shortcuts of the window nor focus navigation.
#pragma once

#include <functional>

class QEvent;

namespace TreeList {

// True when the event is done: a shortcut override of such a key is claimed, and a Tab or Backtab press
// calls `onTab` (which ends the edit) with whether it was Backtab. Any other event goes on to the editor.
bool HandleEditorKeyEvent(QEvent* event, bool withArrows, const std::function<void(bool backward)>& onTab);

}  // namespace TreeList
