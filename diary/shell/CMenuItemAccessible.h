#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QWidget;

// A menu item as a screen reader sees it. A menu text carries its key after a tab
// ("元に戻す(&U)\tCtrl+Z"), which the menu draws in its own column; the item is named by the
// text before the tab without the mnemonic marker ("元に戻す(U)"), and the key after it is the
// item's key binding. Installed for every QAction shown in a QMenu or QMenuBar.
class CMenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CMenuItemAccessible(QWidget* owner, QAction* action);

    // For QAccessible::installFactory.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
    // The name and the key of a menu text.
    static QString SpokenName(const QString& menuText);
    static QString KeyHint(const QString& menuText);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<QWidget> m_owner;  // the menu or menu bar the item stands in
    QPointer<QAction> m_action;
};
