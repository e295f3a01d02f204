#pragma once

#include <QDialog>

// The About box: the program icon, the name and version, and OK, laid out in dialog units of
// its own font.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Dialog units of the dialog's font to pixels.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;
};
