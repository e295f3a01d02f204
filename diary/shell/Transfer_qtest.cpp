/*
 * Drives the export and import commands through the frame window and its dialogs, then compares
 * the files, pages and reports they leave. The commands block in modal dialogs, so a test first
 * arms timers and box answers, which act while a dialog's event loop runs, and only then triggers
 * the action. The results are checked once trigger has returned. Files meant to be loaded at the
 * start are written before Start. HOME, the drive list and the progress timing are process-wide,
 * so cleanup resets them.
 */
#include "testing/ShellTestSupport.h"

#include "common/folder/CFolderDlg.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CPageEdit.h"
#include "diary/pages/PageFile.h"
#include "diary/transfer/CDataTransfer.h"
#include "res/diary/Resource.h"

#include <QDirIterator>
#include <QProgressDialog>
#include <QTreeWidget>

namespace {

QString DateText(const CalDate& d) {
    return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.DayNumber());
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    // QFile::open does not create missing folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Presses Return in the folder browser once it is up, taking the folder it opened at; the
// opened folder goes to *folder.
void TakeFolderWhenShown(QString* folder) {
    // The function returns before the browser exists, so the timer belongs to qApp and the
    // caller's string must still be alive when it fires.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, folder] {
        auto* dlg = qobject_cast<CFolderDlg*>(QApplication::activeModalWidget());
        // The key goes to the focus widget, so ticks pass until the browser is the active window.
        if (dlg == nullptr || !dlg->isActiveWindow()) return;
        // Stopped before the key press, as a further tick could press Return a second time.
        // deleteLater, because the timer is still running this very function.
        timer->stop();
        timer->deleteLater();
        // Read before Return, which can close the dialog and take its tree with it.
        auto* tree = dlg->findChild<QTreeWidget*>(QStringLiteral("folderTree"));
        QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
        *folder = current ? current->text(0) : QString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    timer->start();
}

// Until `owner` goes, notes every message box but those named `answered` (which others
// answer), and closes it.
void WatchForBoxes(QObject* owner, QStringList* seen, const QStringList& answered = {}) {
    // As a child of `owner` the timer is deleted with it, which ends the watch.
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [seen, answered] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && !answered.contains(box->objectName())) {
            *seen << box->objectName();
            // Lets a command blocked in an unexpected box go on, so that the test fails on the
            // noted name instead of hanging.
            box->reject();
        }
    });
    timer->start();
}

}  // namespace

class TransferTest : public QObject, protected ShellFrameFixture {
    Q_OBJECT

private slots:
    void init() {
        NewEnv();
        m_watch = std::make_unique<QObject>();
        m_oldHome = qgetenv("HOME");
        m_other = m_env->root() + QStringLiteral("/Backup");
        QDir().mkpath(m_other);
        // The test's folder as the one fixed drive, with the home folder at the other folder,
        // so that the browser opens there.
        CFolderDlg::SetDrivesForTesting(std::vector<Drive>{{m_env->root().toStdString() + "/", DRIVE_FIXED}});
        qputenv("HOME", QFile::encodeName(m_other));
    }
    // Qt Test runs this after a failed check too, so the tests need not restore anything
    // themselves.
    void cleanup() {
        // Before EndFrame, so that the watcher takes no part in closing the frame.
        m_watch.reset();
        CFolderDlg::SetDrivesForTesting(std::nullopt);
        CDataTransfer::SetProgressTimingForTesting(-1, -1);
        qputenv("HOME", m_oldHome);
        EndFrame();
    }

    // The unsaved page goes out with the rest; the report counts it; the page stays shown.
    void exportSavesFirstAndReports() {
        WriteFile(m_env->data(QStringLiteral("2001/03.hol")), "04\r\n");
        WriteFile(m_env->data(QStringLiteral("notes.txt")), "the program's own");
        QVERIFY(Start());
        // No 15.pla is on the disk yet; the text exists only in the edit until the command saves
        // it.
        QTest::keyClicks(g_pPageEdit[1], QStringLiteral("plans"));
        QString folder, question, report;
        TakeFolderWhenShown(&folder);
        AnswerModalBox(QStringLiteral("transferConfirmBox"), QMessageBox::Ok, &question);
        AnswerModalBox(QStringLiteral("transferReportBox"), QMessageBox::Ok, &report);
        m_frame->CommandAction(ID_FILE_EXPORT)->trigger();

        QCOMPARE(folder, QStringLiteral("Backup"));
        QCOMPARE(question, m_other + QStringLiteral(" へ日記データをエクスポートします"));
        // The two files are 03.hol and the 15.pla just saved. notes.txt is left out without being
        // counted as skipped.
        QCOMPARE(report, QStringLiteral("エクスポートが終わりました。\nコピーしたファイル: 2 件\n"
                                        "飛ばしたファイル: 0 件\nコピーできなかったファイル: 0 件"));
        QCOMPARE(ShellTestEnv::ReadAll(m_other + QStringLiteral("/2001/03/15.pla")), QByteArray("plans"));
        QCOMPARE(ShellTestEnv::ReadAll(m_other + QStringLiteral("/2001/03.hol")), QByteArray("04\r\n"));
        QVERIFY(!QFile::exists(m_other + QStringLiteral("/notes.txt")));
        QCOMPARE(g_pPageEdit[1]->toPlainText(), QStringLiteral("plans"));
    }

    // An import overwrites the page on the screen (saved first) and the calendar comes back to
    // today with the imported pages and holiday marks.
    void importReplacesThePageOnTheScreen() {
        WriteFile(m_env->data(QStringLiteral("2001/03/15.pla")), "on screen");
        WriteFile(m_other + QStringLiteral("/2001/03/15.pla"), "imported");
        WriteFile(m_other + QStringLiteral("/2001/03/16.dia"), "the next day");
        WriteFile(m_other + QStringLiteral("/2001/03.hol"), "15\r\n");
        QVERIFY(Start());
        QCOMPARE(g_pPageEdit[1]->toPlainText(), QStringLiteral("on screen"));
        // Makes the page unsaved. Were it saved after the copy instead of before, it would
        // overwrite the imported file, which the check of 15.pla below would show.
        QTest::keyClicks(g_pPageEdit[1], QStringLiteral("edited "));
        // Cleared so that the 1 checked at the end comes from the import.
        g_bIndexStale = 0;
        QString folder;
        TakeFolderWhenShown(&folder);
        AnswerModalBox(QStringLiteral("transferConfirmBox"), QMessageBox::Ok);
        AnswerModalBox(QStringLiteral("transferReportBox"), QMessageBox::Ok);
        m_frame->CommandAction(ID_FILE_IMPORT)->trigger();

        QCOMPARE(g_pPageEdit[1]->toPlainText(), QStringLiteral("imported"));
        QCOMPARE(g_pPageEdit[5]->toPlainText(), QStringLiteral("the next day"));
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("imported"));
        QVERIFY(g_pageDates[1].holiday);  // the imported mark: the 15th is a holiday now
        QCOMPARE(g_bIndexStale, 1);
    }

    // The search's list of days, built before the import, is built again after it.
    void importedDaysAreFoundBySearch() {
        WriteFile(m_env->data(QStringLiteral("2001/03/10.pla")), "before");
        WriteFile(m_other + QStringLiteral("/2001/04/01.dia"), "brought in");
        QVERIFY(Start());
        // Builds the list with 10 March as its one day, so the search from the 15th goes round to
        // it.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Shift+F7")));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-10"));
        QString folder;
        TakeFolderWhenShown(&folder);
        AnswerModalBox(QStringLiteral("transferConfirmBox"), QMessageBox::Ok);
        AnswerModalBox(QStringLiteral("transferReportBox"), QMessageBox::Ok);
        m_frame->CommandAction(ID_FILE_IMPORT)->trigger();
        // The second search starts from the same day as the first.
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        // The offscreen platform does not give the window back its activation after the boxes.
        m_frame->activateWindow();
        // Without an active window there may be no focus widget to take the keys.
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Shift+F7")));
        // From the 15th, 1 April now comes before going round to 10 March; a list not built again
        // would give 10 March a second time.
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-04-01"));
        QCOMPARE(g_pPageEdit[4]->toPlainText(), QStringLiteral("brought in"));
    }

    void cancelInTheQuestionCopiesNothingAndShowsToday() {
        WriteFile(m_other + QStringLiteral("/2001/03/15.pla"), "imported");
        QVERIFY(Start());
        // Moves off today, so that the 15th after Cancel shows that the command itself went back
        // to it.
        KeyToFocus(Qt::Key_F4);  // a week on
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-22"));
        QString folder;
        QStringList others;
        TakeFolderWhenShown(&folder);
        AnswerModalBox(QStringLiteral("transferConfirmBox"), QMessageBox::Cancel);
        // The question is left to AnswerModalBox; any other box, the report included, counts as a
        // failure.
        WatchForBoxes(m_watch.get(), &others, {QStringLiteral("transferConfirmBox")});
        m_frame->CommandAction(ID_FILE_IMPORT)->trigger();
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char(','))));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        QVERIFY(!QFile::exists(m_env->data(QStringLiteral("2001/03/15.pla"))));
    }

    // The data folder itself, exactly: nothing happens and nothing is said.
    void theDataFolderItselfEndsTheCommand() {
        // The browser opens at the home folder, so Return picks the export's own source. cleanup
        // puts HOME back.
        qputenv("HOME", QFile::encodeName(m_env->dataDir()));
        QVERIFY(Start());
        QStringList boxes;
        WatchForBoxes(m_watch.get(), &boxes);
        QString folder;
        TakeFolderWhenShown(&folder);
        m_frame->CommandAction(ID_FILE_EXPORT)->trigger();
        // Leaves the watcher several of its 10 ms ticks to note a box that comes late.
        QTest::qWait(50);
        // Proves that the browser came up and was answered; otherwise the empty list of boxes
        // could mean that the command never ran.
        QCOMPARE(folder, QStringLiteral("Videvuva"));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char(','))));
    }

    // A long copy shows files done of files to do; Cancel stops it between files.
    void progressAndCancel() {
        // 12 months of 28 days give the 336 files expected below, and each month has those days.
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 28; ++day)
                WriteFile(m_env->data(QString::asprintf("2000/%02d/%02d.dia", month, day)), "x");
        QVERIFY(Start());
        // Copying one-byte files is quick, so the progress box must not wait before it shows.
        CDataTransfer::SetProgressTimingForTesting(0, 0);
        QString label, report;
        auto* timer = new QTimer(qApp);
        timer->setInterval(0);  // at the first events the progress lets through
        connect(timer, &QTimer::timeout, [timer, &label] {
            // The folder browser and the question are modal too; the cast fails for them and the
            // timer keeps going.
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (progress == nullptr || progress->objectName() != QStringLiteral("transferProgress")) return;
            timer->stop();
            timer->deleteLater();
            // Read before cancel, while the dialog still shows its count.
            label = progress->labelText();
            progress->cancel();
        });
        QString folder;
        TakeFolderWhenShown(&folder);
        AnswerModalBox(QStringLiteral("transferConfirmBox"), QMessageBox::Ok);
        AnswerModalBox(QStringLiteral("transferReportBox"), QMessageBox::Ok, &report);
        // Nothing fires yet: the timers wait for the event loop that the command's dialogs run.
        timer->start();
        m_frame->CommandAction(ID_FILE_EXPORT)->trigger();

        QVERIFY2(label.startsWith(QStringLiteral("ファイルをコピーしています（")), qPrintable(label));
        QVERIFY(label.endsWith(QStringLiteral(" / 336 件）")));
        QVERIFY2(report.startsWith(QStringLiteral("エクスポートを中止しました。\nコピーしたファイル: ")),
                 qPrintable(report));
        // Where Cancel lands varies from run to run, so the files on the disk are counted and the
        // report is held to that number: 10 copied must read as 10 copied and 326 not copied.
        int copied = 0;
        // Hidden files are listed as well, so that a dot file left behind by the stopped copy
        // fails the check in the loop.
        QDirIterator it(m_other, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QVERIFY2(!it.fileName().startsWith(QLatin1Char('.')), qPrintable(path));
            ++copied;
        }
        QVERIFY(copied < 336);
        QVERIFY(report.contains(QStringLiteral("コピーしたファイル: %1 件").arg(copied)));
        QVERIFY(report.contains(QStringLiteral("中止したためコピーしなかったファイル: %1 件").arg(336 - copied)));
    }

private:
    std::unique_ptr<QObject> m_watch;  // owns the box watchers of one test
    QString m_other;
    QByteArray m_oldHome;
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output has to be included after it.
QTEST_MAIN(TransferTest)
#include "Transfer_qtest.moc"
