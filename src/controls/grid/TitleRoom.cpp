#include "TitleRoom.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace myClass {

int TitleRoom(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The icon and three buttons are each about a line and a half square; then the frame's margins.
    return metrics.horizontalAdvance(title) + 6 * metrics.height() + 40;
}

void KeepTitleInView(QWidget& window) {
    const int room = TitleRoom(window.windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
            grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
        return;
    }
    window.setMinimumWidth(std::max(window.minimumWidth(), room));
}

}  // namespace myClass
