// The page edit's layout on the offscreen platform: a paragraph with a long run without break
// opportunities wraps anywhere, every other paragraph as in a plain text edit, also after
// typing and after a change of width.
#include "diary/pages/CPageEdit.h"
#include "diary/pages/CPageLayout.h"
#include "testing/CPlainPageEdit.h"

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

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
