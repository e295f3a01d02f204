/*
 * A text window that can be selected from but not edited; a caller creates it and fills it through
 * ShowText.
 */
#include "diary/shell/CReadmeWnd.h"

#include "common/platform/qt/DiaryFont.h"
#include "res/diary/CDiaryResources.h"

#include <QFontMetrics>
#include <QKeyEvent>

CReadmeWnd::CReadmeWnd(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("readmeWnd"));
    // Keeps it a window of its own even with a parent, inside which it would otherwise be drawn.
    setWindowFlag(Qt::Window);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Set before the size is worked out, which measures this font.
    setFont(DiaryGothicFont(9));
    setWindowIcon(CDiaryResources::ProgramIcon());
    // Room for the readme's 80 columns and about 30 lines.
    const QFontMetrics fm(font());
    resize(82 * AveCharWidth(fm) + 2 * frameWidth() + 24, 30 * fm.lineSpacing() + 2 * frameWidth());
}

void CReadmeWnd::ShowText(const QString& title, const QString& text) {
    setWindowTitle(title);
    setAccessibleName(title);
    setPlainText(text);
}

// Escape with a modifier and other keys go to the base class, so scrolling and copying still work.
void CReadmeWnd::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}
