/*
 * Answers an assistive tool's questions about one QAction as it stands in one menu or menu bar.
 * Factory makes the object for a QAction, and each later answer is worked out afresh from the
 * action and its owner, so a changed text or state shows at the next question. Both are held as
 * guarded pointers that turn null once the widget or action is destroyed, which is why the methods
 * test them before use. The name and key both come from cutting the action's text at its tab, and
 * doAction carries a request back to the action or its submenu.
 */
#include "diary/shell/CMenuItemAccessible.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

CMenuItemAccessible::CMenuItemAccessible(QWidget* owner, QAction* action) : m_owner(owner), m_action(action) {}

// Returning null leaves the object to the other installed factories, so only actions that stand in
// a menu or menu bar are taken over here. When an action stands in several, the first one in its
// association list becomes the owner, and position, parent and highlight are reported for that
// one.
QAccessibleInterface* CMenuItemAccessible::Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("QAction")) return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    if (!action) return nullptr;
    for (QObject* associated : action->associatedObjects()) {
        if (qobject_cast<QMenu*>(associated) || qobject_cast<QMenuBar*>(associated))
            return new CMenuItemAccessible(static_cast<QWidget*>(associated), action);
    }
    return nullptr;
}

QString CMenuItemAccessible::SpokenName(const QString& menuText) {
    // Without a tab, indexOf gives -1, and left() with a negative length keeps the whole text.
    const QString label = menuText.left(menuText.indexOf(QLatin1Char('\t')));
    QString name;
    name.reserve(label.size());
    // An ampersand with a character after it is skipped and that character taken as it is: "S&&D
    // &Off" becomes "S&D Off". One at the very end has nothing to mark and is dropped.
    for (qsizetype i = 0; i < label.size(); ++i) {
        // "&&" stands for one "&"; a lone "&" marks the mnemonic.
        if (label[i] == QLatin1Char('&') && i + 1 < label.size()) ++i;
        else if (label[i] == QLatin1Char('&')) continue;
        name += label[i];
    }
    return name;
}

QString CMenuItemAccessible::KeyHint(const QString& menuText) {
    const qsizetype tab = menuText.indexOf(QLatin1Char('\t'));
    // An empty result makes text() fall back to the action's own shortcut.
    return tab < 0 ? QString() : menuText.mid(tab + 1);
}

bool CMenuItemAccessible::isValid() const {
    return m_owner && m_action;
}

QObject* CMenuItemAccessible::object() const {
    return m_action;
}

QWindow* CMenuItemAccessible::window() const {
    // The handle belongs to the top-level window and is null until that window has a native one.
    return m_owner && m_owner->window() ? m_owner->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CMenuItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(m_owner.data());
}

QAccessibleInterface* CMenuItemAccessible::child(int index) const {
    // A submenu is the item's single child, at index 0; childCount and indexOfChild keep to the
    // same numbering.
    return index == 0 && m_action && m_action->menu() ? QAccessible::queryAccessibleInterface(m_action->menu()) : nullptr;
}

int CMenuItemAccessible::childCount() const {
    return m_action && m_action->menu() ? 1 : 0;
}

int CMenuItemAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Compares the objects behind the interfaces, so the interface passed in need not be the very
    // one child() returned.
    return child && m_action && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
}

QAccessibleInterface* CMenuItemAccessible::childAt(int, int) const {
    return nullptr;
}

QString CMenuItemAccessible::text(QAccessible::Text t) const {
    if (!m_action) return QString();
    switch (t) {
    case QAccessible::Name:
        return SpokenName(m_action->text());
    case QAccessible::Description:
        return m_action->statusTip();
    case QAccessible::Accelerator: {
        // The key written in the menu text wins over the action's shortcut, so what is spoken
        // matches what the menu draws.
        const QString hint = KeyHint(m_action->text());
        if (!hint.isEmpty()) return hint;
        if (!m_action->shortcut().isEmpty()) return m_action->shortcut().toString(QKeySequence::NativeText);
        // A menu bar's title opens with Alt and its mnemonic.
        if (qobject_cast<QMenuBar*>(m_owner.data()))
            return QKeySequence::mnemonic(m_action->text()).toString(QKeySequence::NativeText);
        return QString();
    }
    default:
        return QString();
    }
}

void CMenuItemAccessible::setText(QAccessible::Text, const QString&) {}

QRect CMenuItemAccessible::rect() const {
    QRect r;
    if (auto* menu = qobject_cast<QMenu*>(m_owner.data())) r = menu->actionGeometry(m_action);
    else if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data())) r = bar->actionGeometry(m_action);
    // An item without a place in its owner gets an empty rectangle; mapping it would give a false
    // position on the screen.
    if (r.isNull() || !m_owner) return QRect();
    return QRect(m_owner->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::Role CMenuItemAccessible::role() const {
    return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State CMenuItemAccessible::state() const {
    QAccessible::State s;
    // With either pointer gone only the invalid flag is set, since everything below dereferences
    // both.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    // The focused item is the one its menu or bar has highlighted, because an action never holds
    // the keyboard focus itself.
    QAction* active = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(m_owner.data())) active = menu->activeAction();
    else if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data())) active = bar->activeAction();
    s.invisible = !m_action->isVisible() || !m_owner->isVisible();
    s.disabled = !m_action->isEnabled();
    s.focusable = !m_action->isSeparator();
    s.focused = active == m_action;
    s.hotTracked = s.focused;
    s.checkable = m_action->isCheckable();
    s.checked = m_action->isChecked();
    s.hasPopup = m_action->menu() != nullptr;
    return s;
}

void* CMenuItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Qt finds actionNames and doAction only through this cast; other interface types are
    // declined.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList CMenuItemAccessible::actionNames() const {
    if (!m_action || !m_action->isEnabled() || m_action->isSeparator()) return {};
    // An item with a submenu offers opening it, any other offers pressing; doAction keeps to the
    // same split.
    return m_action->menu() ? QStringList{showMenuAction()} : QStringList{pressAction()};
}

void CMenuItemAccessible::doAction(const QString& actionName) {
    if (!m_action || !m_action->isEnabled()) return;
    if (actionName == pressAction() && !m_action->menu()) {
        m_action->trigger();
    } else if (actionName == showMenuAction() && m_action->menu()) {
        // The same action closes a submenu that is already open. Opening goes through the owner,
        // which makes the item its active one.
        if (m_action->menu()->isVisible()) {
            m_action->menu()->hide();
        } else if (auto* menu = qobject_cast<QMenu*>(m_owner.data())) {
            menu->setActiveAction(m_action);
        } else if (auto* bar = qobject_cast<QMenuBar*>(m_owner.data())) {
            bar->setActiveAction(m_action);
        }
    }
}

QStringList CMenuItemAccessible::keyBindingsForAction(const QString& actionName) const {
    const QString key = text(QAccessible::Accelerator);
    if (actionName != pressAction() || key.isEmpty()) return {};
    return {key};
}
