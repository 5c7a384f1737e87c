/*
 * Shows a frameless window and takes it down when another dialog appears. Create and DestroyWindow
 * switch m_hasWindow together with an application-wide event filter, so the filter watches only
 * while the banner is up. The window is hidden rather than destroyed, which lets Create show it
 * again.
 */
#include "CHeadBandDlg.h"

#include "CBitmapStatic.h"
#include "Pictures.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

CHeadBandDlg::CHeadBandDlg()
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(new CBitmapStatic(this)) {
    m_picture->SetBitmapSource(&Pictures::BannerPicture);
    m_picture->setFixedSize(Pictures::kBannerWidth, Pictures::kBannerHeight);
    auto* layout = new QVBoxLayout(this);
    // The one-pixel margin shows the dark window colour as the border.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_picture);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(100, 100, 100));
    setPalette(colours);
    setAutoFillBackground(true);
    // The picture plus one pixel of margin on each side: 335 by 343.
    setFixedSize(sizeHint());
}

bool CHeadBandDlg::Create(const std::string& text, QWidget* parent) {
    m_picture->SetText(text);
    if (m_hasWindow) return false;
    m_hasWindow = true;
    // Passing the flags keeps the banner a top-level window; setParent without them would embed it
    // in the parent.
    if (parent) setParent(parent, windowFlags());
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    qApp->installEventFilter(this);
    show();
    raise();
    activateWindow();
    return true;
}

void CHeadBandDlg::DestroyWindow() {
    m_hasWindow = false;
    qApp->removeEventFilter(this);
    hide();
}

bool CHeadBandDlg::eventFilter(QObject* watched, QEvent* event) {
    // The banner's own Show event passes this filter too and must not take it down.
    if (event->type() == QEvent::Show && watched != this) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow()) DestroyWindow();
    }
    return QDialog::eventFilter(watched, event);
}
