#include "UserInterface.h"

#include <cstdio>

int ConsoleUserInterface::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    switch (style & 0x0F) {
    case Mb::YesNo:
    case Mb::YesNoCancel: return Mb::IdNo;
    case Mb::OkCancel: return Mb::IdCancel;
    default: return Mb::IdOk;
    }
}
