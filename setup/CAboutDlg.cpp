/*
 * Builds the modal About box from the template of SetupAboutDialog: the constructor walks the
 * control table and creates one widget per entry, which Qt deletes with the dialog as their
 * parent. OK accepts the dialog, and the caller runs it with exec.
 */
#include "setup/CAboutDlg.h"

#include "res/setup/CSetupResources.h"

#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    const SetupDialogTemplate& t = SetupAboutDialog();
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(CSetupResources::Text(t.caption));
    // Set before anything is measured: MapDialogRect turns dialog units into pixels by this font,
    // so a later change would leave the sizes wrong.
    setFont(CSetupResources::DialogFont(t));
    setModal(true);
    setFixedSize(CSetupResources::MapDialogRect(font(), 0, 0, t.cx, t.cy).size());
    for (const SetupControl& c : t.controls) {
        const QRect r = CSetupResources::MapDialogRect(font(), c.x, c.y, c.cx, c.cy);
        if (c.kind == SetupControlKind::Icon) {
            auto* icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("aboutIcon"));
            icon->setPixmap(CSetupResources::Icon().pixmap(r.size()));
            icon->setGeometry(r);
        } else if (c.kind == SetupControlKind::DefaultButton) {
            auto* ok = new QPushButton(CSetupResources::Text(c.text), this);
            ok->setObjectName(QStringLiteral("aboutOk"));
            ok->setDefault(true);
            ok->setGeometry(r);
            connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        } else {
            auto* text = new QLabel(CSetupResources::Text(c.text), this);
            text->setObjectName(QStringLiteral("aboutText"));
            text->setGeometry(r);
        }
    }
}
