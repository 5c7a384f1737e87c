// The owner-drawn look of the program's menus: a light background, a tinted selection with a frame in the
// highlight colour, accelerator texts in green and a check-mark picture of its own.
//
// One style object serves every menu that MakeOwnerDraw gave it; it is not owned by them, so it must outlive
// them (the main frame owns it). Items carry no data of their own: a plain item (drawn without the icon
// column, its text centred, on the button-face colour) is marked with SetPlain.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QProxyStyle>

class QAction;
class QMenu;
class QMenuBar;
class QStyleOptionMenuItem;

class CDrawMenu : public QProxyStyle {
    Q_OBJECT
public:
    // Context menus draw no icons and reserve 23 pixels beside the text (10 for a plain item): the indent
    // and the right margin it is drawn with; the main menu draws the items' icons, indents its labels
    // further and reserves 34 (15).
    enum class Kind { ContextMenu, MainMenu };

    static constexpr int kItemHeight = 20;
    static constexpr int kSeparatorHeight = 8;
    static constexpr int kFontHeight = 14;
    static constexpr int kTextIndent = 18;       // past the check-mark column
    static constexpr int kMainMenuTextIndent = 24;  // past the icon (16 pixels from 3) and a gap before the label
    static constexpr int kPlainTextIndent = 5;
    static constexpr int kTextRightMargin = 5;

    explicit CDrawMenu(Kind kind = Kind::ContextMenu, QObject* parent = nullptr);

    Kind GetKind() const { return m_kind; }
    const QFont& MenuFont() const { return m_font; }
    // The width added to an item's text: 23 or 28, and 10 or 15 for a plain item.
    int ExtraWidth(bool plain) const;
    int TextIndent(bool plain) const;

    // Gives `menu` and every menu below it this look; with skipTopLevel only the menus below it. Returns the
    // item count of `menu`. Running it again changes nothing.
    int MakeOwnerDraw(QMenu* menu, bool skipTopLevel = false);
    // The menu bar keeps its look; its drop-down menus and every menu below them take this one.
    int MakeOwnerDraw(QMenuBar* bar);

    static void SetPlain(QAction* action, bool plain);
    static bool IsPlain(const QAction* action);

    // Each channel of the highlight divided by 4, all lifted together toward white.
    static QColor SelectionTint(const QColor& highlight);
    // The check mark drawn before a checked item's text (16 x 16, transparent around the mark).
    static QPixmap CheckMark();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    void DrawItem(const QStyleOptionMenuItem& item, QPainter& painter, const QWidget* widget) const;

    Kind m_kind;
    QFont m_font;
};
