// The main window as a screen reader walks it: every control named in Japanese without
// mnemonics or key hints, the pages and captions by their day and kind, the month grids by
// their month with a day item per cell, and all of it following the selected day.
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CMonthGrid.h"
#include "testing/ShellTestSupport.h"
#include "res/diary/Resource.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QToolButton>

namespace {

struct Node {
    QAccessibleInterface* iface;
    QString objectName;  // of the widget behind it, if any
};

void Walk(QAccessibleInterface* iface, QList<Node>* out, int depth = 0) {
    if (!iface || depth > 30) return;
    out->append({iface, iface->object() ? iface->object()->objectName() : QString()});
    for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), out, depth + 1);
}

QAccessibleInterface* Find(const QList<Node>& nodes, const QString& objectName) {
    for (const Node& n : nodes) {
        if (n.objectName == objectName) return n.iface;
    }
    return nullptr;
}

QString Name(QAccessibleInterface* iface) {
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}
QString Description(QAccessibleInterface* iface) {
    return iface ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
}

}  // namespace

class AccessibleTest : public QObject, private ShellFrameFixture {
    Q_OBJECT

    QList<Node> WalkFrame() {
        QList<Node> nodes;
        Walk(QAccessible::queryAccessibleInterface(m_frame.get()), &nodes);
        return nodes;
    }

private slots:
    void init() {
        NewEnv();  // today is Thursday 15 March 2001
        QVERIFY(Start());
    }
    void cleanup() { EndFrame(); }

    // Every control a user can reach or read has a name, and no name carries a mnemonic
    // marker or a key hint after a tab.
    void everyControlIsNamed() {
        const QList<Node> nodes = WalkFrame();
        const QSet<QAccessible::Role> controls = {
            QAccessible::EditableText, QAccessible::Button,   QAccessible::ComboBox, QAccessible::List,
            QAccessible::ListItem,     QAccessible::StaticText, QAccessible::CheckBox};
        int checked = 0;
        for (const Node& n : nodes) {
            if (!controls.contains(n.iface->role()) || n.iface->state().invisible) continue;
            const QString name = Name(n.iface);
            QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("unnamed %1 (role %2)").arg(n.objectName).arg(n.iface->role())));
            QVERIFY2(!name.contains(QLatin1Char('&')) && !name.contains(QLatin1Char('\t')), qPrintable(name));
            ++checked;
        }
        // Six pages, six captions, three grids and their days, 21 buttons, the two fields.
        QVERIFY2(checked > 6 + 6 + 3 + 28 * 3 + 21 + 2, qPrintable(QString::number(checked)));
    }

    // In a window too narrow for the toolbar, its overflow button shows, and it is named too.
    void toolbarOverflowButtonIsNamed() {
        auto* extension = m_frame->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(extension);
        m_frame->resize(320, m_frame->height());
        QTRY_VERIFY(extension->isVisible());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(extension);
        QVERIFY(iface && !iface->state().invisible);
        QCOMPARE(Name(iface), QStringLiteral("ツールバーの続き"));
        QCOMPARE(Description(iface), QStringLiteral("ツールバーに入りきらないボタンを表示する"));
    }

    void controlsByName_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("plans, day before") << "pageEdit00" << "2001年3月14日(水) 予定" << "";
        QTest::newRow("plans, selected day") << "pageEdit01" << "2001年3月15日(木) 予定" << "今日";
        QTest::newRow("diary, day after") << "pageEdit12" << "2001年3月16日(金) 日記" << "";
        QTest::newRow("caption") << "dayCaption11" << "2001年3月15日(木) 日記" << "今日";
        QTest::newRow("grid of the month") << "monthGrid1" << "2001年3月" << "選択: 2001年3月15日(木) 今日";
        QTest::newRow("grid before") << "monthGrid0" << "2001年2月" << "";
        QTest::newRow("previous week button") << QStringLiteral("button%1").arg(ID_MOVE_PREV_WEEK) << "先週へ移動"
                                              << "日付を先週へ移動する";
        QTest::newRow("holiday or help button") << QStringLiteral("button%1").arg(ID_HOLIDAY_OR_HELP)
                                                << "ﾍﾙﾌﾟ ﾄﾋﾟｯｸ、ｼﾌﾄ：休日の設定" << "ｼﾌﾄ：選択した日付に休日の設定をする";
        QTest::newRow("date field") << "dateEdit" << "日付の指定" << "目的の日付を指定する";
        QTest::newRow("search box") << "searchCombo" << "検索文字列" << "検索の文字列を指定する";
    }
    void controlsByName() {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QAccessibleInterface* iface = Find(WalkFrame(), objectName);
        QVERIFY2(iface, qPrintable(objectName));
        QCOMPARE(Name(iface), name);
        QCOMPARE(Description(iface), description);
    }

    // The grid's items are its days, the selected one selected; Sundays are holidays.
    void gridDays() {
        QAccessibleInterface* grid = Find(WalkFrame(), QStringLiteral("monthGrid1"));
        QVERIFY(grid);
        QCOMPARE(grid->role(), QAccessible::List);
        QCOMPARE(grid->childCount(), 31);
        QAccessibleInterface* fifteenth = grid->child(14);
        QCOMPARE(Name(fifteenth), QStringLiteral("2001年3月15日(木)"));
        QVERIFY(fifteenth->state().selected);
        QAccessibleInterface* sunday = grid->child(3);
        QCOMPARE(Name(sunday), QStringLiteral("2001年3月4日(日)"));
        QCOMPARE(Description(sunday), QStringLiteral("休日"));
        QVERIFY(!sunday->state().selected);
        QCOMPARE(grid->indexOfChild(sunday), 3);
        // The day under a point of the item's own rectangle is that item.
        QCOMPARE(grid->childAt(sunday->rect().center().x(), sunday->rect().center().y()), sunday);
        QCOMPARE(Find(WalkFrame(), QStringLiteral("monthGrid0"))->childCount(), 28);  // February 2001
    }

    // A move and a holiday mark reach every name and description that shows them.
    void namesFollowTheSelection() {
        QVERIFY(g_pCalsView->Move(false, MoveDay));  // to Friday 16 March
        g_pCalsView->ToggleHoliday();
        QList<Node> nodes = WalkFrame();
        QCOMPARE(Name(Find(nodes, QStringLiteral("pageEdit01"))), QStringLiteral("2001年3月16日(金) 予定"));
        QCOMPARE(Description(Find(nodes, QStringLiteral("pageEdit01"))), QStringLiteral("休日"));
        QCOMPARE(Description(Find(nodes, QStringLiteral("pageEdit00"))), QStringLiteral("今日"));
        QCOMPARE(Description(Find(nodes, QStringLiteral("dayCaption01"))), QStringLiteral("休日"));
        QAccessibleInterface* grid = Find(nodes, QStringLiteral("monthGrid1"));
        QCOMPARE(Description(grid), QStringLiteral("選択: 2001年3月16日(金) 休日"));
        QVERIFY(grid->child(15)->state().selected);
        QVERIFY(!grid->child(14)->state().selected);
        QCOMPARE(Description(grid->child(15)), QStringLiteral("休日"));
        QCOMPARE(Description(grid->child(14)), QStringLiteral("今日"));

        // Months later the same grid names its new month and has that month's days.
        g_pCalsView->Move(false, MoveMonth);
        g_pCalsView->Move(false, MoveMonth);
        nodes = WalkFrame();
        grid = Find(nodes, QStringLiteral("monthGrid1"));
        QCOMPARE(Name(grid), QStringLiteral("2001年5月"));
        QCOMPARE(grid->childCount(), 31);
        QCOMPARE(Name(Find(nodes, QStringLiteral("monthGrid2"))), QStringLiteral("2001年6月"));
        QCOMPARE(Find(nodes, QStringLiteral("monthGrid2"))->childCount(), 30);
    }

    // Menu items are named by their text without the mnemonic marker and the key after the
    // tab; the key is the item's accelerator and the binding of its press action.
    void menuItems() {
        QList<Node> nodes = WalkFrame();
        QMap<QString, QAccessibleInterface*> byName;
        for (const Node& n : nodes) {
            if (n.iface->role() != QAccessible::MenuItem) continue;
            const QString name = Name(n.iface);
            QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char('&')) && !name.contains(QLatin1Char('\t')),
                     qPrintable(name));
            byName.insert(name, n.iface);
        }
        // The menu bar's popups and every item with a text in them.
        QVERIFY2(byName.size() > 30, qPrintable(QStringList(byName.keys()).join(QLatin1Char(','))));
        QAccessibleInterface* edit = byName.value(QStringLiteral("編集(E)"));
        QVERIFY(edit);
        QCOMPARE(edit->childCount(), 1);
        QCOMPARE(edit->child(0)->role(), QAccessible::PopupMenu);
        QCOMPARE(edit->text(QAccessible::Accelerator), QStringLiteral("Alt+E"));
        QAccessibleInterface* undo = byName.value(QStringLiteral("元に戻す(U)"));
        QVERIFY(undo);
        QCOMPARE(undo->parent()->object(), edit->child(0)->object());
        QCOMPARE(undo->text(QAccessible::Accelerator), QStringLiteral("Ctrl+Z"));
        QAccessibleInterface* threeYears = byName.value(QStringLiteral("３年表示(3)"));
        QVERIFY(threeYears);
        QAccessibleActionInterface* press = threeYears->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->keyBindingsForAction(QAccessibleActionInterface::pressAction()), QStringList{"Shift+Esc"});
        QVERIFY(!g_pCalsView->model().IsThreeYearMode());
        press->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(g_pCalsView->model().IsThreeYearMode());
        QVERIFY(byName.value(QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝの終了(X)")));
    }
};

QTEST_MAIN(AccessibleTest)
#include "Accessible_qtest.moc"
