// The page edit's layout on the offscreen platform: a paragraph with a long run without break
// opportunities wraps anywhere, every other paragraph as in a plain text edit, also after
// typing and after a change of width.
#include "diary/pages/CPageEdit.h"
#include "diary/pages/CPageLayout.h"
#include "diary/pages/LongRun.h"
#include "testing/CPlainPageEdit.h"

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtTest>

#include <random>

namespace {

// Where each line of each paragraph begins, as laid out.
QList<QList<int>> LineStarts(QPlainTextEdit* edit) {
    QList<QList<int>> all;
    QAbstractTextDocumentLayout* layout = edit->document()->documentLayout();
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        QList<int> starts;
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            starts.append(block.layout()->lineAt(i).textStart());
        }
        all.append(starts);
    }
    return all;
}

const QString kWords = QStringLiteral("the diary page of today holds notes about meetings and plans ");

// Words, then a run of `run` letters without a break opportunity, then words.
QString WithRun(int run) {
    return kWords.repeated(3) + QString(run, u'x') + u' ' + kWords.repeated(2);
}

// What wrapping anywhere rests on: from one line break opportunity to the next, as the line
// breaking rules find them, more characters than the limit.
bool HasLongRun(const QString& text) {
    if (text.size() + 1 <= CPageLayout::kLongRun) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (at - last > CPageLayout::kLongRun) return true;
        last = at;
    }
    return false;
}

// A paragraph of runs of pieces: the patterns that settle a long run at once, and beside them
// what the line breaking rules treat apart (brackets, quotes, no-break and zero-width spaces,
// joiners, combining marks, small kana, prolonged sound marks, digits with signs).
QString GeneratedParagraph(std::mt19937& random) {
    static const char16_t* const pieces[] = {
        u"x",  u"Q7", u"ab ", u"a b", u" ",   u"  ",     u"(",      u")",      u"\"",     u"'",  u"-",
        u"/",  u".",  u",",   u"漢",  u"字",  u"あ",     u"ぁ",     u"ア",     u"ｱ",      u"ー", u"々",
        u"、", u"。", u"「",  u"」",  u"1.5", u"%",      u"$",      u"\u00a0", u"\u200b", u"\u2060",
        u"\u0301", u"\u200d", u"\ufe00", u"\t",
    };
    // The patterns' pieces first, and more often.
    std::vector<double> weights(std::size(pieces), 1.0);
    std::fill_n(weights.begin(), 4, 5.0);
    std::discrete_distribution<std::size_t> piece(weights.begin(), weights.end());
    std::uniform_int_distribution<int> longest(1, 2500);
    std::uniform_int_distribution<int> length(1500, 6000);
    const int most = longest(random);
    const int wanted = length(random);
    QString text;
    while (text.size() < wanted) {
        const QString p = QString::fromUtf16(pieces[piece(random)]);
        text += p.repeated(std::uniform_int_distribution<int>(1, std::max(1, most / int(p.size())))(random));
    }
    return text;
}

}  // namespace

class CPageLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_page = std::make_unique<CPageEdit>();
        m_words = std::make_unique<CPlainPageEdit>(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_anywhere = std::make_unique<CPlainPageEdit>(QTextOption::WrapAnywhere);
        for (QPlainTextEdit* e : Edits()) {
            e->resize(260, 200);
            e->show();
            QVERIFY(QTest::qWaitForWindowExposed(e));
        }
    }
    void cleanup() {
        m_page.reset();
        m_words.reset();
        m_anywhere.reset();
    }

    // Paragraph 0 holds the run, paragraph 1 is prose. The run's paragraph wraps anywhere
    // only past the limit; the prose always wraps at words.
    void paragraphsWrapByTheirRuns_data() {
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("anywhere");
        // The run and the space after it, up to the next break opportunity, count.
        QTest::newRow("a run at the limit") << CPageLayout::kLongRun - 1 << false;
        QTest::newRow("a run past the limit") << CPageLayout::kLongRun << true;
        QTest::newRow("a pasted line of 20 000 x") << 20000 << true;
    }
    void paragraphsWrapByTheirRuns() {
        QFETCH(int, run);
        QFETCH(bool, anywhere);
        SetText(WithRun(run) + u'\n' + kWords.repeated(8));
        const QList<QList<int>> page = LineStarts(m_page.get());
        const QList<QList<int>> words = LineStarts(m_words.get());
        const QList<QList<int>> any = LineStarts(m_anywhere.get());
        QVERIFY(words[0] != any[0]);  // the fixture shows the difference
        QCOMPARE(page[0], anywhere ? any[0] : words[0]);
        QCOMPARE(page[1], words[1]);
        QCOMPARE(static_cast<CPageLayout*>(m_page->document()->documentLayout())
                     ->WrapsAnywhere(m_page->document()->firstBlock()),
                 anywhere);
    }

    // Whether a paragraph wraps anywhere is what the line breaking rules say, also after
    // edits that make a run or end one: a table of generated paragraphs, each edited.
    void wrapsAnywhereAsTheLineBreakingRulesSay() {
        std::mt19937 random(21);
        QTextDocument* doc = m_page->document();
        int answered[3] = {};  // by LongRun verdict
        int bothWays[2] = {};  // the rules' answers where the patterns could not tell
        const auto check = [&](const char* what) {
            const QTextBlock block = doc->firstBlock();
            const QString text = block.text();
            const bool expected = HasLongRun(text);
            const LongRun verdict = FindLongRun(
                {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())},
                CPageLayout::kLongRun);
            ++answered[static_cast<int>(verdict)];
            if (verdict == LongRun::Unknown) ++bothWays[expected];
            return static_cast<CPageLayout*>(doc->documentLayout())->WrapsAnywhere(block) == expected
                       ? QString()
                       : QStringLiteral("%1, %2 characters: expected %3").arg(what).arg(text.size()).arg(expected);
        };
        for (int i = 0; i < 120; ++i) {
            m_page->setPlainText(GeneratedParagraph(random));
            QString failed = check("generated");
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            QTextCursor cursor(doc);
            for (const QString& typed : {QStringLiteral(" "), QStringLiteral("xxxxxxxx"), QStringLiteral("字"), QString()}) {
                const int size = doc->firstBlock().length() - 1;
                cursor.setPosition(std::uniform_int_distribution<int>(0, size)(random));
                if (typed.isEmpty()) {
                    cursor.setPosition(std::min(size, cursor.position() + 30), QTextCursor::KeepAnchor);
                    cursor.removeSelectedText();
                } else {
                    cursor.insertText(typed);
                }
                failed = check(typed.isEmpty() ? "removed" : "typed");
                QVERIFY2(failed.isEmpty(), qPrintable(failed));
            }
        }
        // The fixture reaches every way of answering.
        QVERIFY(answered[static_cast<int>(LongRun::No)] > 20);
        QVERIFY(answered[static_cast<int>(LongRun::Yes)] > 20);
        QVERIFY(bothWays[0] > 20);
        QVERIFY(bothWays[1] > 20);
        m_page->document()->setModified(false);
    }

    // One place between two runs of 600 letters that together pass the limit: the paragraph
    // wraps anywhere unless the rules find an opportunity there. The patterns that settle a
    // paragraph at once, and what comes near them without being them.
    void onePlaceBetweenRunsDecides_data() {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("opportunity");
        const auto row = [](const char* name, const char16_t* place, bool opportunity) {
            QTest::newRow(name) << QString::fromUtf16(place) << opportunity;
        };
        row("a space", u" ", true);
        row("two spaces", u"  ", true);
        row("a no-break space", u"\u00a0", false);
        row("a space between word joiners", u"\u2060 \u2060", false);
        row("a space, then a combining mark", u" \u0301", true);
        row("an opening bracket after a space", u" (", true);
        row("a space after an opening bracket", u"( ", false);
        row("two ideographs", u"\u2060字字\u2060", true);
        row("ideographs joined", u"\u2060字\u200d字\u2060", false);
        row("ideographs with a variation selector", u"\u2060字\ufe00字\u2060", true);
        row("an ideograph and a comma", u"\u2060字、\u2060", false);
        row("a small kana", u"\u2060字ぁ\u2060", false);
    }
    void onePlaceBetweenRunsDecides() {
        QFETCH(QString, place);
        QFETCH(bool, opportunity);
        const QString run(600, u'x');
        m_page->setPlainText(run + place + run);
        const QTextBlock block = m_page->document()->firstBlock();
        QCOMPARE(HasLongRun(block.text()), !opportunity);
        QCOMPARE(static_cast<CPageLayout*>(m_page->document()->documentLayout())->WrapsAnywhere(block), !opportunity);
    }

    // Typing lays the changed paragraph out again at once, and the edit lays others out while
    // it does (its scroll bar); each keeps its own wrapping. So does a change of width.
    void typingAndResizingKeepEachParagraphsWrapping() {
        SetText(kWords.repeated(8) + u'\n' + WithRun(3000) + u'\n' + kWords.repeated(8));
        for (QPlainTextEdit* e : Edits()) {
            QTextCursor cursor(e->document()->findBlockByNumber(1));
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 40);
            e->setTextCursor(cursor);
            QTest::keyClicks(e, QStringLiteral("typed words "));
            QTest::keyClick(e, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        const auto check = [&] {
            const QList<QList<int>> page = LineStarts(m_page.get());
            const QList<QList<int>> words = LineStarts(m_words.get());
            const QList<QList<int>> any = LineStarts(m_anywhere.get());
            QCOMPARE(page.size(), 4);
            QCOMPARE(page[0], words[0]);
            QCOMPARE(page[1], words[1]);  // the words typed before the run: a paragraph of their own
            QCOMPARE(page[2], any[2]);
            QCOMPARE(page[3], words[3]);
            QCOMPARE(m_page->document()->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        };
        check();
        for (QPlainTextEdit* e : Edits()) {
            e->resize(180, 200);
        }
        QCoreApplication::processEvents();
        check();
        m_page->document()->setModified(false);
    }

private:
    std::array<QPlainTextEdit*, 3> Edits() const { return {m_page.get(), m_words.get(), m_anywhere.get()}; }
    void SetText(const QString& text) {
        for (QPlainTextEdit* e : Edits()) {
            e->setPlainText(text);
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CPageEdit> m_page;
    std::unique_ptr<CPlainPageEdit> m_words;
    std::unique_ptr<CPlainPageEdit> m_anywhere;
};

QTEST_MAIN(CPageLayoutTest)
#include "CPageLayout_qtest.moc"
