// The start-up banner: a borderline window without a caption, centred on the screen, showing the banner
// picture with the status line. It stays on top of every window, so any dialog that opens while it is up
// (a question of the start-up, owned by no main window yet) takes it down first.
#pragma once

#include <QDialog>

#include <string>

class CBitmapStatic;

class CHeadBandDlg : public QDialog {
    Q_OBJECT
public:
    CHeadBandDlg();

    // Stores the status line; shows the banner under `parent` unless it is up already. True when it was shown
    // now.
    bool Create(const std::string& text, QWidget* parent = nullptr);
    // Takes the banner down; a later Create shows it again.
    void DestroyWindow();
    bool HasWindow() const { return m_hasWindow; }

    CBitmapStatic* Picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CBitmapStatic* m_picture;
    bool m_hasWindow = false;
};
