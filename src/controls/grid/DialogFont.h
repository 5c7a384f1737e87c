// Fonts given as the dialogs' layouts give them: a family and a cell height in pixels (the character
// height with its internal leading), rather than a point size.
#pragma once

#include <QFont>
#include <QString>

namespace myClass {

// "MS Shell Dlg" is no font of its own on Linux: the family list falls back to Tahoma, then to the
// application's font. The pixel size is the largest whose line height fits the cell height.
QFont DialogFont(int cellHeight, const QString& family = QStringLiteral("MS Shell Dlg"));

}  // namespace myClass
