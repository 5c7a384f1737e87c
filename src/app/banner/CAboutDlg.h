// The About box: the program icon, the product name, the version line and the legal notice, filled from the
// program's version block (AppContext).
#pragma once

#include <QDialog>

class QLabel;

namespace Dialogs {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QString ProductName() const;
    QString VersionLine() const;
    QString LegalNotice() const;

private:
    void OnInitDialog();

    QLabel* m_productName;
    QLabel* m_version;
    QLabel* m_legalNotice;
};

}  // namespace Dialogs
