// The balloon over a grid's edit box that tells the allowed range of the value: an information icon, a
// bold title and the text. It shows while the mouse rests on its edit box and hides after 15 seconds.
#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

namespace myClass {

class CRangeHint : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 250;
    static constexpr int kShowMilliseconds = 15000;

    CRangeHint(const QString& title, const QString& text, QWidget* owner);

    QString Title() const;

    // Shows the balloon below `globalPos` and restarts its time.
    void Popup(const QPoint& globalPos);

private:
    QLabel* m_title;
    QLabel* m_text;
    QTimer m_hideTimer;
};

}  // namespace myClass
