// The start-up banner: a borderline window without a caption, centred on the screen, showing the banner
// picture with the status line.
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

private:
    CBitmapStatic* m_picture;
    bool m_hasWindow = false;
};
