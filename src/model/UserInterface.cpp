/*
 * Prints each message box to standard error and answers from the button bits alone: YesNo with
 * IconQuestion is 0x24, masked to 0x04, giving IdNo.
 */
#include "UserInterface.h"

#include <cstdio>

int Mb::DefaultAnswer(unsigned style) {
    switch (style & 0x0F) {
    case Mb::YesNo:
    case Mb::YesNoCancel: return Mb::IdNo;
    case Mb::OkCancel: return Mb::IdCancel;
    default: return Mb::IdOk;
    }
}

int ConsoleUserInterface::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    return Mb::DefaultAnswer(style);
}
