// Windows whose title is longer than what they show: the window manager cuts the title to the window's
// width (in the middle, under some), so such a window is kept wide enough for it.
#pragma once

class QString;
class QWidget;

namespace myClass {

// The width a window needs for its whole title beside the title bar's icon and buttons, in a bold font of
// about the program's size (what window managers draw titles in).
int TitleRoom(const QString& title);

// Keeps the window at least TitleRoom of its current title wide; a message box, which sizes itself to its
// text when shown, gets the room in its layout (call it once the box has its texts and buttons).
void KeepTitleInView(QWidget& window);

}  // namespace myClass
