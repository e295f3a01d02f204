/*
 * Runs the real folder dialog against a small folder tree and made-up drives, driving it with key
 * presses and clicks. DoModal blocks until the dialog ends, so a test first hands its steps to
 * WhenShown, whose timer fires inside the dialog's own event loop, and only then calls DoModal.
 * Result code, chosen path and whatever the steps gathered in locals are compared after it
 * returns. Only the layout test reads the controls without running the dialog. The drive list is
 * static state behind the dialog class and HOME belongs to the process, so both are set before
 * each test.
 */
#include "common/folder/CFolderDlg.h"

#include "testing/TestDir.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Runs `step` on the dialog once it is up, modal and active; a step that failed (and so
// returned early) leaves the dialog open, which is then cancelled.
void WhenShown(const std::function<void(CFolderDlg*)>& step) {
    // WhenShown returns before the dialog exists, so the lambda below holds its own copy of the
    // step. What the step captures by reference must live until DoModal has returned.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        auto* dlg = qobject_cast<CFolderDlg*>(QApplication::activeModalWidget());
        // Key clicks and focusWidget depend on an active window, so a dialog that is visible but
        // not yet activated is left for the next tick.
        if (dlg == nullptr || !dlg->isVisible() || !dlg->isActiveWindow()) return;
        // Stopped before the step, because the step handles events itself and another tick would
        // start it a second time. The deletion is deferred since this code is running in the
        // timer's own signal.
        timer->stop();
        timer->deleteLater();
        step(dlg);
        // A QCOMPARE that fails inside the step returns from the step only. Without this reject,
        // DoModal would wait for ever.
        if (dlg->isVisible()) dlg->reject();
    });
    timer->start();
}

// Direct children only, in tree order; a placeholder child gives an empty string.
QStringList Texts(QTreeWidgetItem* parent) {
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i) texts << parent->child(i)->text(0);
    return texts;
}

}  // namespace

class FolderDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_dir = std::make_unique<TestDir>();
        // Drive c gets five folders, two of them with a subfolder; the escaped bytes are UTF-8,
        // for a name outside ASCII. Nothing is created for drive a, which so acts as a drive
        // without a medium.
        for (const char* f : {"c/Windows/System", "c/zeta", "c/Alpha", "c/beta/x", "c/\xe6\x97\xa5\xe8\xa8\x98"})
            fs::create_directories(*m_dir / f);
        // This path lies on neither drive, so no home folder can be preselected; the tests then
        // count on drive c being the selected item.
        m_dir->SetEnv("HOME", *m_dir / "elsewhere");
        // The order fixes the indices used throughout: topLevelItem(0) is drive a, topLevelItem(1)
        // is drive c.
        CFolderDlg::SetDrivesForTesting(std::vector<Drive>{{Root("a"), DRIVE_REMOVABLE}, {Root("c"), DRIVE_FIXED}});
    }
    // Qt Test calls this after a failed test too, so the made-up drives never outlive the folder
    // they point into.
    void cleanup() {
        CFolderDlg::SetDrivesForTesting(std::nullopt);
        m_dir.reset();
    }

    // The rectangles are x, y, width and height in dialog units, not pixels; of "size" only width
    // and height count.
    void layout_data() {
        QTest::addColumn<bool>("setup");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("size");
        QTest::addColumn<QRect>("ok");
        QTest::addColumn<QRect>("cancel");
        QTest::addColumn<QRect>("tree");
        QTest::newRow("diary") << false << QStringLiteral("フォルダーの選択") << QRect(0, 0, 171, 215)
                               << QRect(95, 190, 30, 14) << QRect(130, 190, 30, 14) << QRect(10, 10, 150, 170);
        QTest::newRow("setup") << true << QStringLiteral("Folder Browser") << QRect(0, 0, 214, 99)
                               << QRect(170, 55, 32, 14) << QRect(170, 75, 32, 14) << QRect(10, 10, 150, 79);
    }
    void layout() {
        QFETCH(bool, setup);
        QFETCH(QString, caption);
        QFETCH(QRect, size);
        QFETCH(QRect, ok);
        QFETCH(QRect, cancel);
        QFETCH(QRect, tree);
        // The constructor already creates and places the controls, so the dialog need not be
        // shown. The icon path is replaced by an image made here, which keeps the test independent
        // of installed files.
        FolderDlgVariant variant = setup ? FolderDlgVariant::Setup() : FolderDlgVariant::Diary();
        const std::string icon = *m_dir / "icon.png";
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QString::fromStdString(icon)));
        variant.strIconPath = icon;

        CFolderDlg dlg(variant);
        QCOMPARE(dlg.windowTitle(), caption);
        // Converts with the dialog's own font, so the expected numbers hold whatever pixel size
        // that font has on the machine.
        const auto du = [&](const QRect& r) { return dlg.MapDialogRect(r.x(), r.y(), r.width(), r.height()); };
        QCOMPARE(dlg.size(), du(size).size());
        auto* okButton = dlg.findChild<QPushButton*>(QStringLiteral("folderOk"));
        auto* cancelButton = dlg.findChild<QPushButton*>(QStringLiteral("folderCancel"));
        auto* treeView = dlg.findChild<QTreeWidget*>(QStringLiteral("folderTree"));
        QVERIFY(okButton && cancelButton && treeView);
        QCOMPARE(okButton->text(), QStringLiteral("OK"));
        QCOMPARE(cancelButton->text(), QStringLiteral("Cancel"));
        QVERIFY(okButton->isDefault());
        QCOMPARE(okButton->geometry(), du(ok));
        QCOMPARE(cancelButton->geometry(), du(cancel));
        QCOMPARE(treeView->geometry(), du(tree));
        auto* iconLabel = dlg.findChild<QLabel*>(QStringLiteral("folderIcon"));
        QCOMPARE(iconLabel != nullptr, setup);
        if (setup) {
            QCOMPARE(iconLabel->geometry(), du(QRect(177, 7, 18, 21)));
            QVERIFY(!iconLabel->pixmap().isNull());
        }
        QCOMPARE(okButton->nextInFocusChain(), static_cast<QWidget*>(cancelButton));
        QCOMPARE(cancelButton->nextInFocusChain(), static_cast<QWidget*>(treeView));
    }

    // The user opens a folder with the keyboard and takes it with Enter.
    void keyboardChoosesAFolder() {
        CFolderDlg dlg(FolderDlgVariant::Diary());
        QStringList drives, subfolders;
        WhenShown([&](CFolderDlg* d) {
            auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("folderTree"));
            drives = Texts(tree->invisibleRootItem());
            subfolders = Texts(tree->topLevelItem(1));
            // The single child of the closed drive is a placeholder that gives it an expand button
            // before its folders have been read.
            QVERIFY(tree->topLevelItem(0)->childCount() == 1 && !tree->topLevelItem(0)->isExpanded());
            QCOMPARE(QApplication::focusWidget(), d->findChild<QPushButton*>(QStringLiteral("folderOk")));
            // Two tabs lead from OK over Cancel to the tree.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tree));
            // Drive c is selected and already open, so the first Down lands on its first folder.
            // beta stays closed, so the third Down reaches Windows and not beta's subfolder.
            QTest::keyClick(tree, Qt::Key_Down);  // Alpha
            QTest::keyClick(tree, Qt::Key_Down);  // beta
            QTest::keyClick(tree, Qt::Key_Down);  // Windows
            QTest::keyClick(tree, Qt::Key_Right);
            QTest::keyClick(tree, Qt::Key_Down);  // System
            // The tree lets Return through to the dialog, where it presses the default button, OK.
            QTest::keyClick(tree, Qt::Key_Return);
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        QCOMPARE(drives, QStringList({QString::fromStdString(Root("a")), QString::fromStdString(Root("c"))}));
        // The order ignores case: by byte value, Windows would come before beta.
        QCOMPARE(subfolders, QStringList({QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Windows"),
                                          QStringLiteral("zeta"), QStringLiteral("日記")}));
        QCOMPARE(dlg.m_strFolder, *m_dir / "c/Windows/System");
    }

    // A folder with nothing below it refuses to open and shows no button; a drive without a
    // medium refuses and keeps its button.
    void refusedExpansions() {
        CFolderDlg dlg(FolderDlgVariant::Diary());
        WhenShown([&](CFolderDlg* d) {
            auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("folderTree"));
            QTreeWidgetItem* alpha = tree->topLevelItem(1)->child(0);
            QCOMPARE(alpha->text(0), QStringLiteral("Alpha"));
            QCOMPARE(alpha->childCount(), 0);
            QTreeWidgetItem* beta = tree->topLevelItem(1)->child(1);
            // beta had a subfolder when drive c was read, so it carries a placeholder. Removing
            // the subfolder now makes the expansion find nothing, and the placeholder has to go as
            // well.
            fs::remove(*m_dir / "c/beta/x");
            tree->setCurrentItem(beta);
            QTest::keyClick(tree, Qt::Key_Right);
            QVERIFY(!beta->isExpanded());
            QCOMPARE(beta->childCount(), 0);

            QTreeWidgetItem* a = tree->topLevelItem(0);
            tree->setCurrentItem(a);
            QTest::keyClick(tree, Qt::Key_Right);
            QVERIFY(!a->isExpanded());
            QCOMPARE(a->childCount(), 1);
            // Once the drive has content, the same item opens at the second try: a refusal is not
            // remembered, and the placeholder that was kept makes the retry possible.
            fs::create_directories(*m_dir / "a/photos");
            QTest::keyClick(tree, Qt::Key_Right);
            QVERIFY(a->isExpanded());
            QCOMPARE(Texts(a), QStringList({QStringLiteral("photos")}));
            QTest::keyClick(tree, Qt::Key_Left);
            QVERIFY(!a->isExpanded());
            QCOMPARE(a->childCount(), 1);
            // The count is 1 before and after the collapse, so only the empty text shows that
            // "photos" gave way to a placeholder and that the next opening reads the disk again.
            QCOMPARE(a->child(0)->text(0), QString());
            QTest::keyClick(tree, Qt::Key_Return);
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strFolder, Root("a"));
    }

    // Every folder shows the same one icon, taken from the style once, not a new one for each
    // item; a drive shows its type's; the placeholder of a folder not yet opened shows none.
    void itemsShareOneIconForEachPicture() {
        fs::create_directories(*m_dir / "d/x");
        // The third drive has the type of c, so that two drives can be compared for sharing an
        // icon.
        CFolderDlg::SetDrivesForTesting(
            std::vector<Drive>{{Root("a"), DRIVE_REMOVABLE}, {Root("c"), DRIVE_FIXED}, {Root("d"), DRIVE_FIXED}});
        CFolderDlg dlg(FolderDlgVariant::Diary());
        WhenShown([](CFolderDlg* d) {
            auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("folderTree"));
            QTreeWidgetItem* c = tree->topLevelItem(1);
            QCOMPARE(c->childCount(), 5);
            const QIcon folder = c->child(0)->icon(0);
            QVERIFY(!folder.isNull());
            // Copies of one QIcon have the same cache key, while icons made separately differ even
            // if they look alike.
            for (int i = 0; i < c->childCount(); ++i) QCOMPARE(c->child(i)->icon(0).cacheKey(), folder.cacheKey());
            QTreeWidgetItem* windows = c->child(2);
            QCOMPARE(windows->text(0), QStringLiteral("Windows"));
            tree->setCurrentItem(windows);
            QTest::keyClick(tree, Qt::Key_Right);
            QCOMPARE(Texts(windows), QStringList({QStringLiteral("System")}));
            QCOMPARE(windows->child(0)->icon(0).cacheKey(), folder.cacheKey());
            QCOMPARE(tree->topLevelItem(2)->icon(0).cacheKey(), c->icon(0).cacheKey());
            QVERIFY(tree->topLevelItem(0)->icon(0).cacheKey() != c->icon(0).cacheKey());
            QVERIFY(c->icon(0).cacheKey() != folder.cacheKey());
            QVERIFY(c->child(1)->child(0)->icon(0).isNull());  // beta's placeholder
        });
        // The steps leave the dialog open, so it is WhenShown that rejects it.
        QCOMPARE(dlg.DoModal(), int(QDialog::Rejected));
    }

    // The column fits the longest name shown, at the opening and after an expansion, so that a
    // long name scrolls into view sideways instead of being cut.
    void columnFitsTheLongestName() {
        const std::string longName(120, 'w');
        fs::create_directories(*m_dir / ("c/beta/" + longName));
        CFolderDlg dlg(FolderDlgVariant::Diary());
        WhenShown([&](CFolderDlg* d) {
            auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("folderTree"));
            const int opened = tree->columnWidth(0);
            // The column must fit at first, with beta closed; otherwise the scroll range checked
            // below would prove nothing about the long name.
            QVERIFY(opened < tree->viewport()->width());
            QTreeWidgetItem* beta = tree->topLevelItem(1)->child(1);
            tree->setCurrentItem(beta);
            QTest::keyClick(tree, Qt::Key_Right);
            QCOMPARE(beta->child(0)->text(0), QString::fromStdString(longName));
            // The name's own width and the indentation of its two levels.
            const int needed = tree->fontMetrics().horizontalAdvance(QString::fromStdString(longName)) +
                               3 * tree->indentation();
            // A lower bound only, as the item's icon and margins take further width.
            QVERIFY2(tree->columnWidth(0) >= needed, qPrintable(QString::number(tree->columnWidth(0))));
            QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
            QTest::keyClick(tree, Qt::Key_Left);
            // Collapsing hides the long name, and the column must shrink back to exactly its first
            // width.
            QCOMPARE(tree->columnWidth(0), opened);
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Rejected));
    }

    void setupKeepsTheListingOrder() {
        CFolderDlg dlg(FolderDlgVariant::Setup());
        QStringList shown;
        WhenShown([&](CFolderDlg* d) {
            shown = Texts(d->findChild<QTreeWidget*>(QStringLiteral("folderTree"))->topLevelItem(1));
            d->reject();
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Rejected));
        QStringList listed;
        // Lists entries of every kind, so the comparison holds only while drive c contains nothing
        // but folders.
        for (const auto& e : fs::directory_iterator(Root("c"))) listed << QString::fromStdString(e.path().filename());
        QCOMPARE(shown, listed);  // directory_iterator reads in the same order as the dialog
    }

    void homeIsSelectedAtTheStart() {
        // Backup lies below the home folder to show that the selection stops at home itself and
        // goes no deeper.
        fs::create_directories(*m_dir / "c/Users/me/Backup");
        m_dir->SetEnv("HOME", *m_dir / "c/Users/me");
        CFolderDlg dlg(FolderDlgVariant::Diary());
        WhenShown([](CFolderDlg* d) { QTest::keyClick(d, Qt::Key_Return); });
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strFolder, *m_dir / "c/Users/me");
    }

    void cancelEscapeAndCloseLeaveNoFolder_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelEscapeAndCloseLeaveNoFolder() {
        QFETCH(int, how);
        // One dialog object is run twice on purpose: the path left by the first run is what the
        // second must clear.
        CFolderDlg dlg(FolderDlgVariant::Diary());
        // A folder from an earlier OK does not survive a Cancel.
        WhenShown([](CFolderDlg* d) { d->findChild<QPushButton*>(QStringLiteral("folderOk"))->click(); });
        QCOMPARE(dlg.DoModal(), int(QDialog::Accepted));
        QCOMPARE(dlg.m_strFolder, Root("c"));
        WhenShown([how](CFolderDlg* d) {
            if (how == 0) QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("folderCancel")), Qt::LeftButton);
            if (how == 1) QTest::keyClick(d, Qt::Key_Escape);
            // QDialog turns a close into a reject, so the result is the same as for Cancel.
            if (how == 2) d->close();
        });
        QCOMPARE(dlg.DoModal(), int(QDialog::Rejected));
        QVERIFY(dlg.m_strFolder.empty());
    }

private:
    // With the trailing slash, as drive roots are given to the dialog and returned by it; other
    // folders come back without one. Needs m_dir, so it works only between init and cleanup.
    std::string Root(const std::string& name) const { return *m_dir / name + "/"; }

    // Made anew for each test and data row, so folders added or removed by one are not seen by the
    // next.
    std::unique_ptr<TestDir> m_dir;
};

QTEST_MAIN(FolderDlgTest)
#include "CFolderDlg_qtest.moc"
