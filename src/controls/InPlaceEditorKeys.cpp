/*
 * Splits an editor's keys over Qt's two deliveries: a shortcut override that is accepted here
 * comes back as an ordinary press, and at the press Tab and Backtab are consumed before
 * QWidget::event can move the focus with them.
 */
#include "InPlaceEditorKeys.h"

#include <QKeyEvent>

namespace TreeList {

bool HandleEditorKeyEvent(QEvent* event, bool withArrows, const std::function<void(bool backward)>& onTab) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (event->type() == QEvent::KeyPress) {
        if (tab) onTab(key->key() == Qt::Key_Backtab);
        return tab;
    }

    bool own = tab || (key->modifiers() & Qt::ControlModifier);
    switch (key->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_Delete:
        own = true;
        break;
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        // Without withArrows a plain arrow stays unclaimed, while Ctrl with an arrow already is.
        own = own || withArrows;
        break;
    default:
        break;
    }
    if (own) event->accept();
    return own;
}

}  // namespace TreeList
