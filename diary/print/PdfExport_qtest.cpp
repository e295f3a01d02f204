// PDFs of a small data folder, read back with the PDF tools users have (poppler's pdftotext
// and pdffonts): every character of every page in order, the fonts embedded, a cancelled or
// refused export leaving the old file alone.
#include "common/platform/Cp932.h"
#include "testing/TestDay.h"
#include "testing/TestDataFolder.h"
#include "diary/print/CPdfExport.h"
#include "diary/print/PrintPage.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <string>
#include <vector>

namespace {

std::string Cp932(const char* utf8) {
    std::string out;
    if (!Cp932FromUtf8(utf8, &out)) qFatal("not code page 932: %s", utf8);
    return out;
}

QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Stripped(QString s) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return s.remove(space);
}

}  // namespace

class PdfExportTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_folder = std::make_unique<TestDataFolder>("data");
        QVERIFY(m_folder->ok());
        QVERIFY(QDir().mkpath(QStringLiteral("2026/01")));
        // A short page of every kind of character, a page far too long for any cell or
        // sheet, one long paragraph without a break, a page with a NUL (shown read-only).
        TestDir::WriteBytes("2026/01/05.pla", Cp932("09:30 会議（第２会議室）\r\nｶﾀｶﾅ と ひらがな, ASCII!\r\n"));
        std::string lines;
        for (int i = 1; i <= 150; ++i) lines += Cp932(("予定の行 " + std::to_string(i) + " ですｱｲｳ\r\n").c_str());
        TestDir::WriteBytes("2026/01/06.pla", lines);
        std::string paragraph;
        for (int i = 0; i < 120; ++i) paragraph += Cp932(("長い段落の文" + std::to_string(i) + "。").c_str());
        TestDir::WriteBytes("2026/01/06.dia", paragraph);
        TestDir::WriteBytes("2026/01/07.dia", Cp932("ＮＵＬの前") + std::string(1, '\0') + "after");
        TestDir::WriteBytes("2026/01/10.dia", Cp932("土曜日の日記"));
    }
    void cleanup() { m_folder.reset(); }

    // Every page's text, whitespace aside, is in the PDF's text in order: the lines a cell
    // shows, then the rest where it continues (on the sheets after the grid, under a heading).
    void everyCharacterInOrder_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("content");
        QTest::newRow("day") << int(SheetLayout::Day) << int(PrintContent::Both);
        QTest::newRow("week") << int(SheetLayout::Week) << int(PrintContent::Both);
        QTest::newRow("week, plans") << int(SheetLayout::Week) << int(PrintContent::Plans);
        QTest::newRow("month") << int(SheetLayout::Month) << int(PrintContent::Both);
        QTest::newRow("month, diary") << int(SheetLayout::Month) << int(PrintContent::Diary);
    }
    void everyCharacterInOrder() {
        QFETCH(int, layout);
        QFETCH(int, content);
        PrintRequest request;
        request.from = Day(2026, 1, 4);
        request.to = Day(2026, 1, 10);
        request.layout = SheetLayout(layout);
        request.content = PrintContent(content);
        const std::string pdf = m_folder->Dir() / "out.pdf";
        const CPdfExport::Result result = CPdfExport::Write(pdf, request);
        QVERIFY2(result.status.ok(), result.status.Message().c_str());
        QVERIFY(result.sheets > 1);

        const QString text = SheetText(QString::fromStdString(pdf), result.sheets);
        QVERIFY(!text.isEmpty());
        int pages = 0;
        for (CalDate d = request.from; !d.invalid && DayKey(d) <= DayKey(request.to); d = NextDay(d)) {
            for (PaneKind kind : {KindPlans, KindDiary}) {
                if ((kind == KindPlans && !request.IncludesPlans()) || (kind == KindDiary && !request.IncludesDiary()))
                    continue;
                const QString page = Stripped(QString::fromStdU16String(LoadPrintPage(d, kind).text));
                if (page.isEmpty()) continue;
                ++pages;
                QVERIFY2(InOrder(text, page), qPrintable(QString::fromStdString(SheetDayText(d)) + QLatin1Char(' ') +
                                                         QString::fromUtf8(PaneLabel(kind))));
            }
        }
        QCOMPARE(pages, content == int(PrintContent::Plans) ? 2 : content == int(PrintContent::Diary) ? 3 : 5);
    }

    // The window's IPA font, embedded; no font left out.
    void fontsAreEmbedded() {
        PrintRequest request;
        request.from = request.to = Day(2026, 1, 5);
        const std::string pdf = m_folder->Dir() / "out.pdf";
        QVERIFY(CPdfExport::Write(pdf, request).status.ok());
        const QStringList lines = RunTool(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('\n'))));
        bool ipa = false;
        for (const QString& line : lines.mid(2)) {
            // name type... encoding emb sub uni object ID
            const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(f.size() >= 5 && f[f.size() - 5] == QLatin1String("yes"), qPrintable(line));
            ipa = ipa || f[0].contains(QLatin1String("IPAGothic"));
        }
        QVERIFY2(ipa, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A page that cannot be decoded prints as it shows, with the note in its heading.
    void readOnlyPageIsNoted() {
        PrintRequest request;
        request.from = request.to = Day(2026, 1, 7);
        request.layout = SheetLayout::Day;
        const std::string pdf = m_folder->Dir() / "out.pdf";
        QVERIFY(CPdfExport::Write(pdf, request).status.ok());
        const QString text = Stripped(RunTool(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")}));
        QVERIFY2(text.contains(QString::fromUtf8("ＮＵＬの前")), qPrintable(text));
        QVERIFY2(text.contains(Stripped(QString::fromStdString(LoadPrintPage(Day(2026, 1, 7), KindDiary).readOnlyNote))),
                 qPrintable(text));
    }

    void paperAndOrientation_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("size");
        QTest::newRow("A4") << int(PaperSize::A4) << false << QStringLiteral("595 x 842");
        QTest::newRow("B5 landscape") << int(PaperSize::B5) << true << QStringLiteral("729 x 516");
        QTest::newRow("A5") << int(PaperSize::A5) << false << QStringLiteral("420 x 595");
    }
    void paperAndOrientation() {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        QFETCH(QString, size);
        PrintRequest request;
        request.from = Day(2026, 1, 4);
        request.to = Day(2026, 1, 10);
        request.paper = PaperSize(paper);
        request.landscape = landscape;
        const std::string pdf = m_folder->Dir() / "out.pdf";
        QVERIFY(CPdfExport::Write(pdf, request).status.ok());
        const QString info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+") + size)), qPrintable(info));
    }

    // Stopped half way, or refused, the export leaves the file that was there as it was and
    // no temporary file beside it.
    void cancelledOrRefusedLeavesTheOldFile() {
        const std::string pdf = m_folder->Dir() / "out.pdf";
        TestDir::WriteBytes(pdf, "old");
        PrintRequest request;
        request.from = Day(2026, 1, 1);
        request.to = Day(2026, 12, 31);
        int calls = 0;
        const CPdfExport::Result stopped =
            CPdfExport::Write(pdf, request, [&calls](int done, int total) { return ++calls < 3 && done < total; });
        QVERIFY(stopped.cancelled);
        QVERIFY(stopped.status.ok());
        QCOMPARE(calls, 3);
        QCOMPARE(TestDir::ReadBytes(pdf), std::string("old"));
        QCOMPARE(QDir(QString::fromStdString(m_folder->Path())).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("out.pdf")});

        QVERIFY(QDir().mkpath(QString::fromStdString(m_folder->Dir() / "folder.pdf")));
        const CPdfExport::Result refused = CPdfExport::Write(m_folder->Dir() / "folder.pdf", request);
        QCOMPARE(refused.status.code, EISDIR);
        const CPdfExport::Result missing = CPdfExport::Write(m_folder->Dir() / "no/such/out.pdf", request);
        QCOMPARE(missing.status.code, ENOENT);
    }

private:
    // The text of the sheets without their footers (cropped off) and without the headings and
    // notes that mark where a page continues; whitespace removed.
    QString SheetText(const QString& pdf, int sheets) {
        QString all;
        for (int s = 1; s <= sheets; ++s) {
            const QString n = QString::number(s);
            // A4 in points; the footer lies in the bottom 12 mm margin's upper edge and below.
            all += RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                                         QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"),
                                                         QStringLiteral("0"), QStringLiteral("-W"), QStringLiteral("595"),
                                                         QStringLiteral("-H"), QStringLiteral("790"), pdf,
                                                         QStringLiteral("-")});
        }
        all = Stripped(all);
        static const QRegularExpression heading(QString::fromUtf8(
            "\\d+年\\d+月（続き）|(\\d+年\\d+月\\d+日[(（][日月火水木金土][)）](〜\\d+年\\d+月\\d+日[(（][日月火水木金土][)）])?)?(予定|日記)?（続き）|→続き"));
        return all.remove(heading);
    }

    // Whether `page` is in `text` as one run, or as a run followed later by the rest.
    static bool InOrder(const QString& text, const QString& page) {
        for (qsizetype k = page.size(); k > 0; --k) {
            for (qsizetype at = text.indexOf(page.left(k)); at >= 0; at = text.indexOf(page.left(k), at + 1)) {
                if (k == page.size() || text.indexOf(page.mid(k), at + k) >= 0) return true;
            }
        }
        return false;
    }

    std::unique_ptr<TestDataFolder> m_folder;
};

QTEST_MAIN(PdfExportTest)
#include "PdfExport_qtest.moc"
