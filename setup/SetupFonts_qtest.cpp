// The installer's dialog under the font environments users have: the IPA faces under the C and a
// Japanese locale, and a fontconfig without them (Noto CJK only), whose Japanese glyphs are wide
// for its average character. Each environment runs this program again as a probe that reports
// what the dialog showed.
#include "res/setup/CSetupResources.h"
#include "res/setup/SetupResources.h"
#include "setup/CSetupDlg.h"
#include "testing/FontProbe.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

int Probe(int argc, char** argv) {
    QApplication app(argc, argv);
    CSetupDlg dlg;
    auto* line = dlg.findChild<QLabel*>(QStringLiteral("messageLine"));
    if (!line) return 3;
    QStringList misfits;
    // The fixed messages of the line keep their whole text: its ink within the line's frame.
    const QFontMetrics fm(line->font());
    for (const char* text : {kMsgStart, kMsgFailed, kMsgDone}) {
        const int ink = fm.boundingRect(CSetupResources::Text(text)).width();
        if (ink > line->contentsRect().width())
            misfits << CSetupResources::Text(text) + QStringLiteral(" %1>%2").arg(ink).arg(line->contentsRect().width());
    }
    for (QWidget* w : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->geometry().right() >= dlg.width()) misfits << w->objectName();
    }
    QStringList out;
    out << QStringLiteral("face=") + QFontInfo(line->font()).family();
    out << QStringLiteral("fits=") + (misfits.isEmpty() ? QStringLiteral("yes") : misfits.join(QLatin1Char(',')));
    out << QStringLiteral("width=%1").arg(dlg.width());
    const SetupDialogTemplate& t = SetupDialog();
    out << QStringLiteral("design width=%1").arg(CSetupResources::MapDialogRect(dlg.font(), 0, 0, t.cx, t.cy).width());
    std::fputs((out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    return 0;
}

}  // namespace

class SetupFontsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_noIpa;  // a fontconfig file: the system's configuration without the IPA Gothic faces

private slots:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        m_noIpa = m_tmp.filePath(QStringLiteral("no-ipa.conf"));
        QVERIFY(WriteFontconfigWithoutIpa(m_noIpa));
    }

    void messageLine_data() {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<bool>("ipa");
        QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << true;
        QTest::newRow("ja_JP.UTF-8") << QStringList{"LANG=ja_JP.UTF-8"} << true;
        QTest::newRow("without IPA, C.UTF-8") << QStringList{"LANG=C.UTF-8", "FONTCONFIG_FILE=@noipa"} << false;
        QTest::newRow("without IPA, ja_JP.UTF-8") << QStringList{"LANG=ja_JP.UTF-8", "FONTCONFIG_FILE=@noipa"} << false;
    }
    void messageLine() {
        QFETCH(QStringList, env);
        QFETCH(bool, ipa);
        env.replaceInStrings(QStringLiteral("@noipa"), m_noIpa);
        env << QStringLiteral("HOME=") + m_tmp.path() << QStringLiteral("XDG_CONFIG_HOME=") + m_tmp.filePath(QStringLiteral("config"));
        const ProbeResult r = RunFontProbe(env);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const QMap<QString, QString>& facts = r.facts;
        QCOMPARE(facts.value(QStringLiteral("face")).startsWith(QStringLiteral("IPA")), ipa);
        QCOMPARE(facts.value(QStringLiteral("fits")), QStringLiteral("yes"));
        // The faces the dialog is laid out for keep its size; a wider face widens it.
        const int width = facts.value(QStringLiteral("width")).toInt();
        const int designWidth = facts.value(QStringLiteral("design width")).toInt();
        QVERIFY(designWidth > 0);
        if (ipa) QCOMPARE(width, designWidth);
        if (!ipa) QVERIFY2(width > designWidth, qPrintable(QStringLiteral("%1 %2").arg(width).arg(designWidth)));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) return Probe(argc, argv);
    QApplication app(argc, argv);
    SetupFontsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SetupFonts_qtest.moc"
