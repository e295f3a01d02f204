/*
 * Finds the overflow button by the object name Qt gives it; a toolbar without such a button is
 * left as it is.
 */
#include "diary/shell/CToolBarOverflow.h"

#include <QToolBar>
#include <QToolButton>

void CToolBarOverflow::Describe(QToolBar* bar) {
    if (auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        overflow->setAccessibleName(QStringLiteral("ツールバーの続き"));
        overflow->setAccessibleDescription(QStringLiteral("ツールバーに入りきらないボタンを表示する"));
    }
}
