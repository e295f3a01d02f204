// The File menu's 印刷 and PDF に書き出す on the main frame: the dialog from the keyboard, the
// file written with the page on the screen, the range refused, the progress cancelled, Qt's
// print dialog and preview.
#include "testing/ShellTestSupport.h"

#include "diary/pages/CPageEdit.h"
#include "diary/shell/CDateEdit.h"
#include "diary/shell/CPrintCommand.h"
#include "res/diary/Resource.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>

#include <functional>

namespace {

// Runs `act` on the next modal window named `name`, once it is up and active.
void WhenShown(const QString& name, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || w->objectName() != name || !w->isActiveWindow()) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// 期間(&R), then Tab into its first date field. A mnemonic clicks its button a moment later.
void ChooseDates(QWidget* dlg) {
    QTest::keyClick(dlg, Qt::Key_R, Qt::AltModifier);
    QWidget* from = dlg->findChild<QWidget*>(QStringLiteral("printFrom"));
    QVERIFY(QTest::qWaitFor([from] { return from->isEnabled(); }));
    KeyToFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), from);
}

void TypeDigits(const char* digits) {
    for (const char* d = digits; *d; ++d) QTest::keyClick(QApplication::focusWidget(), *d);
}

}  // namespace

class PrintTest : public QObject, protected ShellFrameFixture {
    Q_OBJECT

private slots:
    void init() {
        NewEnv();
        m_oldHome = qgetenv("HOME");
        m_home = m_env->root() + QStringLiteral("/home");
        QDir().mkpath(m_home + QStringLiteral("/Documents"));
        qputenv("HOME", QFile::encodeName(m_home));
    }
    void cleanup() {
        CPrintCommand::SetProgressDelayForTesting(-1);
        qputenv("HOME", m_oldHome);
        EndFrame();
    }

    // The week of the selected day by default, into the documents folder, with what the page
    // on the screen holds: it is saved first.
    void pdfOfTheWeekWithThePageOnTheScreen() {
        QVERIFY(Start());
        QTest::keyClicks(g_pPageEdit[1], QStringLiteral("unsaved plans"));
        QString file;
        WhenShown(QStringLiteral("pdfDialog"), [&file](QWidget* dlg) {
            file = dlg->findChild<QLineEdit*>(QStringLiteral("pdfFile"))->text();
            KeyToFocus(Qt::Key_Return);
        });
        m_frame->CommandAction(ID_FILE_PDF)->trigger();
        QCOMPARE(file, m_home + QStringLiteral("/Documents/Videvuva-2001-03-11_2001-03-17.pdf"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(ShellTestEnv::ReadAll(m_env->data(QStringLiteral("2001/03/15.pla"))), QByteArray("unsaved plans"));
        const QString text = PdfText(file);
        QVERIFY2(text.contains(QStringLiteral("unsaved plans")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2001年3月11日（日）")), qPrintable(text));
    }

    // From a date to a date, typed as the date field takes them, one day a sheet.
    void rangeTypedInTheDateFields() {
        QDir().mkpath(m_env->data(QStringLiteral("2001/03")));
        QDir().mkpath(m_env->data(QStringLiteral("2001/04")));
        for (const char* day : {"2001/03/01.dia", "2001/03/31.dia", "2001/04/01.dia"}) {
            QFile f(m_env->data(QString::fromLatin1(day)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("page of ") + day);
        }
        QVERIFY(Start());
        QString file;
        WhenShown(QStringLiteral("pdfDialog"), [&file](QWidget* dlg) {
            ChooseDates(dlg);
            TypeDigits("20010301");
            KeyToFocus(Qt::Key_Tab);
            TypeDigits("20010331");
            QTest::keyClick(dlg, Qt::Key_L, Qt::AltModifier);  // 用紙1枚に(&L)
            KeyToFocus(Qt::Key_Home);                            // 1日
            file = dlg->findChild<QLineEdit*>(QStringLiteral("pdfFile"))->text();
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        m_frame->CommandAction(ID_FILE_PDF)->trigger();
        QCOMPARE(file, m_home + QStringLiteral("/Documents/Videvuva-2001-03-01_2001-03-31.pdf"));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        QVERIFY(info.waitForFinished(60000));
        QVERIFY2(info.readAllStandardOutput().contains("Pages:           31"), "one sheet a day");
        const QString text = PdfText(file);
        QVERIFY(text.contains(QStringLiteral("page of 2001/03/01.dia")));
        QVERIFY(text.contains(QStringLiteral("page of 2001/03/31.dia")));
        QVERIFY(!text.contains(QStringLiteral("page of 2001/04/01.dia")));
    }

    // A range that ends before it begins is refused and the dialog stays for another try.
    void aBackwardRangeIsRefused() {
        QVERIFY(Start());
        QString said;
        bool stayed = false;
        WhenShown(QStringLiteral("pdfDialog"), [&said, &stayed](QWidget* dlg) {
            ChooseDates(dlg);
            TypeDigits("20010331");
            KeyToFocus(Qt::Key_Tab);
            TypeDigits("20010301");
            AnswerModalBox(QStringLiteral("printRangeBox"), QMessageBox::Ok, &said);
            KeyToFocus(Qt::Key_Return);
            stayed = dlg->isVisible();
            static_cast<QDialog*>(dlg)->reject();
        });
        m_frame->CommandAction(ID_FILE_PDF)->trigger();
        QCOMPARE(said, QStringLiteral("範囲が空です。期間の始めの日が終わりの日より後です。"));
        QVERIFY(stayed);
        QCOMPARE(QDir(m_home + QStringLiteral("/Documents")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A file that cannot be written is told, and the dialog comes back with its choices for
    // another file.
    void anUnwritableFileBringsTheDialogBack() {
        QVERIFY(Start());
        const QString bad = m_home + QStringLiteral("/none/out.pdf");
        QString said, fileAgain;
        WhenShown(QStringLiteral("pdfDialog"), [&](QWidget* dlg) {
            auto* file = dlg->findChild<QLineEdit*>(QStringLiteral("pdfFile"));
            file->clear();
            QTest::keyClicks(file, bad);
            AnswerModalBox(QStringLiteral("pdfFailedBox"), QMessageBox::Ok, &said);
            WhenShown(QStringLiteral("pdfDialog"), [&fileAgain](QWidget* again) {
                fileAgain = again->findChild<QLineEdit*>(QStringLiteral("pdfFile"))->text();
                static_cast<QDialog*>(again)->reject();
            });
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        m_frame->CommandAction(ID_FILE_PDF)->trigger();
        QVERIFY2(said.startsWith(QStringLiteral("PDF を書き出せませんでした。\n") + bad + QLatin1Char(':')), qPrintable(said));
        QCOMPARE(fileAgain, bad);
    }

    // A long range shows its progress; cancelled, it leaves no file behind.
    void cancelledExportLeavesNothing() {
        CPrintCommand::SetProgressDelayForTesting(0);
        QVERIFY(Start());
        bool progressShown = false;
        WhenShown(QStringLiteral("pdfDialog"), [&progressShown](QWidget* dlg) {
            ChooseDates(dlg);
            TypeDigits("19000101");
            KeyToFocus(Qt::Key_Tab);
            TypeDigits("20001231");
            WhenShown(QStringLiteral("printProgress"), [&progressShown](QWidget* progress) {
                progressShown = true;
                static_cast<QProgressDialog*>(progress)->cancel();
            });
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        m_frame->CommandAction(ID_FILE_PDF)->trigger();
        QVERIFY(progressShown);
        QCOMPARE(QDir(m_home + QStringLiteral("/Documents")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Ctrl+P: the dialog, then Qt's print dialog; the preview shows the sheets.
    void printThroughQtsDialogAndPreview() {
        QVERIFY(Start());
        bool printDialogShown = false;
        WhenShown(QStringLiteral("printDialog"), [&printDialogShown](QWidget*) {
            WhenShown(QStringLiteral("qtPrintDialog"), [&printDialogShown](QWidget* qt) {
                printDialogShown = true;
                static_cast<QDialog*>(qt)->reject();
            });
            KeyToFocus(Qt::Key_Return);
        });
        KeyToFocus(Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(printDialogShown);

        int sheets = -1;
        WhenShown(QStringLiteral("printDialog"), [&sheets](QWidget* dlg) {
            WhenShown(QStringLiteral("printPreviewDialog"), [&sheets](QWidget* preview) {
                sheets = preview->findChild<QPrintPreviewWidget*>()->pageCount();
                static_cast<QDialog*>(preview)->reject();
            });
            QTest::keyClick(dlg, Qt::Key_V, Qt::AltModifier);  // プレビュー(&V)
        });
        m_frame->CommandAction(ID_FILE_PRINT)->trigger();
        QCOMPARE(sheets, 1);
    }

private:
    QByteArray m_oldHome;
    QString m_home;
};

QTEST_MAIN(PrintTest)
#include "Print_qtest.moc"
