// The look of the main window's menu bar: the style's own, except that the entry the keys stand on
// (after Alt or F10) is drawn as a chosen entry, and that Alt alone reaches the bar whatever the style says.
// Without it some styles show nothing of the keys' place until a menu opens.
#pragma once

#include <QProxyStyle>

class MenuBarLook : public QProxyStyle {
    Q_OBJECT
public:
    explicit MenuBarLook(QObject* parent = nullptr);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
