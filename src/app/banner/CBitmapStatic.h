// The picture of the start-up banner with one grey status line in the band at its top.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string>

class CBitmapStatic : public QWidget {
    Q_OBJECT
public:
    explicit CBitmapStatic(QWidget* parent = nullptr);

    void SetBitmap(const QPixmap& bitmap);
    // The picture is made by `source` when the control is first painted: drawing it costs several
    // milliseconds, for nothing when the control never shows on a screen.
    void SetBitmapSource(std::function<QPixmap()> source);
    // Stores the status line; it shows at the next repaint.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }

    // The band the status line is drawn in: 30 pixels at the top, 10 pixels in from either side.
    QRect TextRect() const;
    // The status line as it shows: cut with an ellipsis when it does not fit the band.
    QString ShownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    std::string m_text;
    QPixmap m_bitmap;
    std::function<QPixmap()> m_source;
};
