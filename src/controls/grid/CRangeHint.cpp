/*
 * Builds a frameless tip window from an icon, a title and a wrapped text, and lets a single-shot
 * timer hide it. Popup can be called again at any time; the same window is moved and its timer
 * restarted.
 */
#include "CRangeHint.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace myClass {

CRangeHint::CRangeHint(const QString& title, const QString& text, QWidget* owner)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint),
      m_title(new QLabel(title, this)),
      m_text(new QLabel(text, this)) {
    setFrameShape(QFrame::Box);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setMaximumWidth(kMaxWidth);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize, iconSize));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // Plain text keeps a character such as "<" in a range from being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(m_text, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kShowMilliseconds);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

QString CRangeHint::Title() const { return m_title->text(); }

void CRangeHint::Popup(const QPoint& globalPos) {
    // The size is settled before the window is placed and shown.
    adjustSize();
    move(globalPos + QPoint(0, 20));
    show();
    raise();
    // Starting a running timer begins its interval anew, so a repeated Popup gets the full time.
    m_hideTimer.start();
}

}  // namespace myClass
