/*
 * Builds the modal About box from a dialog template: the constructor turns the template's icon,
 * text and button entries into child widgets and places each at the pixel rectangle that
 * MapDialogRect computes from the dialog's font.
 */
#include "diary/shell/CAboutDlg.h"

#include "common/platform/qt/DialogUnits.h"
#include "common/platform/qt/DiaryFont.h"
#include "res/diary/CDiaryResources.h"

#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    const DialogTemplate& t = AboutDialog();
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(CDiaryResources::Text(t.caption));
    // Must come before the first MapDialogRect call, which reads font(); set later, the window and
    // controls would keep sizes measured in another font.
    setFont(DiaryPGothicFont(t.pointSize));
    setModal(true);
    const QRect frame = MapDialogRect(0, 0, t.cx, t.cy);
    // The mapped size is the client area; the title bar is extra.
    setFixedSize(frame.size());
    for (const DialogControl& c : t.controls) {
        const QRect r = MapDialogRect(c.x, c.y, c.cx, c.cy);
        switch (c.kind) {
        case DialogControlKind::Icon: {
            auto* icon = new QLabel(this);
            icon->setObjectName(QStringLiteral("aboutIcon"));
            icon->setPixmap(CDiaryResources::ProgramIcon().pixmap(r.size()));
            icon->setGeometry(r);
            break;
        }
        case DialogControlKind::Text: {
            auto* text = new QLabel(CDiaryResources::Text(c.text), this);
            text->setObjectName(QStringLiteral("aboutText"));
            text->setGeometry(r);
            break;
        }
        case DialogControlKind::DefaultButton: {
            auto* ok = new QPushButton(CDiaryResources::Text(c.text), this);
            ok->setObjectName(QStringLiteral("aboutOk"));
            ok->setDefault(true);
            ok->setGeometry(r);
            connect(ok, &QPushButton::clicked, this, &QDialog::accept);
            break;
        }
        }
    }
}

QRect CAboutDlg::MapDialogRect(int x, int y, int cx, int cy) const {
    // The :: is required: unqualified, the name finds this four-argument member, which hides the
    // free function taking a font.
    return ::MapDialogRect(font(), x, y, cx, cy);
}
