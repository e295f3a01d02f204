// The diary's faces and the window's geometry under the font environments users have: the
// plain C locale, a Japanese locale (fontconfig then lists the IPA faces by their Japanese
// names), FC_LANG=ja, and a fontconfig without the IPA faces (Noto CJK only). Fontconfig reads
// its configuration and language once per process, so each environment runs this program again
// as a probe on the real fontconfig of the machine and reports what the main frame chose and
// painted.
#include "common/platform/qt/DiaryFont.h"
#include "common/platform/qt/KeyState.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CMonthGrid.h"
#include "diary/shell/CDateEdit.h"
#include "diary/shell/Placement.h"
#include "testing/FontProbe.h"
#include "testing/ShellTestSupport.h"

#include <QCryptographicHash>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <cstring>

namespace {

// Run in the probe process: build the main frame, print one "key=value" line per fact.
int Probe(int argc, char** argv) {
    QApplication app(argc, argv);
    ShellTestEnv env(QStringLiteral("Videvuva"), "2026-12-20");
    std::unique_ptr<CMainFrame> frame = MakeShownFrame();
    if (!frame) return 2;
    auto* cals = frame->findChild<CCalsView*>();
    auto* date = frame->findChild<CDateEdit*>();
    auto* toolBar = frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    if (!cals || !date || !toolBar) return 3;

    QStringList out;
    out << QStringLiteral("gothic=") + DiaryGothicFamily() << QStringLiteral("pgothic=") + DiaryPGothicFamily();
    const QFontMetrics fm(cals->font());
    const int w = cals->colWidth();
    bool fits = true;
    QStringList misfits;
    auto need = [&](bool ok, const QString& what) {
        if (!ok) misfits << what;
        fits = fits && ok;
    };
    need(fm.horizontalAdvance(QString::fromUtf8("月 火 水 木 金 土")) <= 6 * w, QStringLiteral("weekdays"));
    need(fm.horizontalAdvance(QString::fromUtf8("2026年12月")) <= 7 * w, QStringLiteral("title"));
    need(fm.horizontalAdvance(QStringLiteral("30")) <= w, QStringLiteral("day"));
    for (int i = 0; i < 3; ++i) {
        need(cals->grid(i)->geometry().right() < cals->width(), QStringLiteral("grid%1").arg(i));
        need(cals->grid(i)->geometry().bottom() < cals->height(), QStringLiteral("grid%1 height").arg(i));
    }
    need(QFontMetrics(date->font()).horizontalAdvance(date->text()) <= date->contentsRect().width(),
         QStringLiteral("date field"));
    auto* extension = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    need(extension == nullptr || !extension->isVisible(), QStringLiteral("toolbar"));
    out << QStringLiteral("fits=") + (fits ? QStringLiteral("yes") : misfits.join(QLatin1Char(',')));
    const QImage image = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    out << QStringLiteral("pixels=") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    out << QStringLiteral("height=%1").arg(frame->height());
    // Closed with Shift held: the defaults written are the ones the window opened with.
    SetShiftDownNowForTesting(1);
    frame->close();
    SetShiftDownNowForTesting(-1);
    out << QStringLiteral("reset height=%1").arg(Placement::Read(PlacementPath(), "Videvuva").cy);
    std::fputs((out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8().constData(), stdout);
    return 0;
}

}  // namespace

class FontEnvironmentsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_noIpa;  // a fontconfig file: the system's configuration without the IPA Gothic faces
    ProbeResult m_plain;

private slots:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        m_noIpa = m_tmp.filePath(QStringLiteral("no-ipa.conf"));
        QVERIFY(WriteFontconfigWithoutIpa(m_noIpa));
        m_plain = RunFontProbe({QStringLiteral("LANG=C.UTF-8")});
        QVERIFY2(m_plain.error.isEmpty(), qPrintable(m_plain.error));
    }

    void faces_data() {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("gothic");
        QTest::addColumn<QString>("pgothic");
        QTest::addColumn<bool>("samePixels");  // as under the C locale
        QTest::newRow("nothing set") << QStringList() << "IPAGothic" << "IPAPGothic" << true;
        QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << "IPAGothic" << "IPAPGothic" << true;
        QTest::newRow("ja_JP.UTF-8") << QStringList{"LANG=ja_JP.UTF-8"} << QString::fromUtf8("IPAゴシック")
                                     << QString::fromUtf8("IPA Pゴシック") << true;
        QTest::newRow("FC_LANG=ja") << QStringList{"LANG=C.UTF-8", "FC_LANG=ja"} << QString::fromUtf8("IPAゴシック")
                                    << QString::fromUtf8("IPA Pゴシック") << true;
        QTest::newRow("without IPA, C.UTF-8") << QStringList{"LANG=C.UTF-8", "FONTCONFIG_FILE=@noipa"}
                                              << "Noto Sans Mono CJK JP" << "Noto Sans CJK JP" << false;
        QTest::newRow("without IPA, ja_JP.UTF-8") << QStringList{"LANG=ja_JP.UTF-8", "FONTCONFIG_FILE=@noipa"}
                                                  << "Noto Sans Mono CJK JP" << "Noto Sans CJK JP" << false;
    }
    void faces() {
        QFETCH(QStringList, env);
        QFETCH(QString, gothic);
        QFETCH(QString, pgothic);
        QFETCH(bool, samePixels);
        env.replaceInStrings(QStringLiteral("@noipa"), m_noIpa);
        const ProbeResult r = RunFontProbe(env);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.facts.value(QStringLiteral("gothic")), gothic);
        QCOMPARE(r.facts.value(QStringLiteral("pgothic")), pgothic);
        QCOMPARE(r.facts.value(QStringLiteral("fits")), QStringLiteral("yes"));
        if (samePixels) QCOMPARE(r.facts.value(QStringLiteral("pixels")), m_plain.facts.value(QStringLiteral("pixels")));
        // The faces the window is laid out for keep its default height; a taller face makes the
        // first window (and the one after the Shift reset) taller, by what the calendar needs.
        const int height = r.facts.value(QStringLiteral("height")).toInt();
        if (samePixels) QCOMPARE(height, Placement().cy);
        if (!samePixels) QVERIFY2(height > Placement().cy, qPrintable(r.facts.value(QStringLiteral("height"))));
        QCOMPARE(r.facts.value(QStringLiteral("reset height")).toInt(), height);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) return Probe(argc, argv);
    QApplication app(argc, argv);
    FontEnvironmentsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FontEnvironments_qtest.moc"
