// The caption over each grid of the input/output-state dialog: a grey gradient, darker at the top, with
// the text in white in the middle and a dark frame.
#pragma once

#include <QWidget>

class CGradientStatic : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopGrey = 0x70;
    static constexpr int kBottomGrey = 0xE8;
    static constexpr int kFrameGrey = 0x32;

    explicit CGradientStatic(const QString& text, QWidget* parent = nullptr);

    const QString& Text() const { return m_text; }
    // "Palatino Linotype", 20 pixels, semi-bold (another serif where it is missing).
    static QFont CaptionFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
