#include "diary/shell/ShellTestSupport.h"

#include "common/platform/Cp932.h"
#include "diary/calendar/CCalsView.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/CPageEdit.h"
#include "diary/search/CSearchCombo.h"
#include "diary/search/SearchRequest.h"

#include <QLineEdit>

namespace {

QString DateText(const CalDate& d) {
    return QString::asprintf("%04d-%02d-%02d", d.year, d.month, d.DayNumber());
}

CalDate Day(int y, int m, int d) {
    CalDate date;
    date.Set(y, m, d);
    return date;
}

// A page file below the data folder, its text given in UTF-8 and stored as code page 932.
void WritePage(const ShellTestEnv& env, const QString& relative, const QString& text) {
    std::string bytes;
    const QString path = env.data(relative);
    QDir().mkpath(QFileInfo(path).path());
    QVERIFY(EncodeCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())),
        &bytes));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QString SelectedText(const CPageEdit* page) {
    return page->textCursor().selectedText();
}

}  // namespace

class SearchTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<ShellTestEnv>(); }
    void cleanup() {
        m_frame.reset();
        m_env.reset();
    }

    void goToDateShowsTheDayAndSelectsTheHit() {
        WritePage(*m_env, QStringLiteral("1999/12/31.dia"), QStringLiteral("年末\r\n大掃除"));
        QVERIFY(Start());
        const CalDate day = Day(1999, 12, 31);
        SearchRequest hit;
        hit.nKind = 1;
        hit.nStart = 6;  // behind "年末" and CR LF
        hit.nEnd = 12;
        QVERIFY(m_frame->GoToDate(&day, &hit));
        QCOMPARE(DateText(g_selDate), QStringLiteral("1999-12-31"));
        CPageEdit* page = g_pPageEdit[4];
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page));
        QCOMPARE(SelectedText(page), QStringLiteral("大掃除"));

        // Without a hit the plans page gets the caret at its start.
        const CalDate other = Day(2000, 1, 2);
        QVERIFY(m_frame->GoToDate(&other, nullptr));
        QCOMPARE(DateText(g_selDate), QStringLiteral("2000-01-02"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g_pPageEdit[1]));
    }

    void goToDateRefusesAnInvalidDate() {
        QVERIFY(Start());
        CalDate bad;
        bad.Parse("2001/02/30", kPagePathFormat);
        QVERIFY(bad.invalid);
        for (int i = 0; i < 2; ++i) {
            QString text;
            AnswerModalBox(QStringLiteral("invalidDateBox"), QMessageBox::Ok, &text);
            QVERIFY(!m_frame->GoToDate(&bad, nullptr));
            QCOMPARE(text, QStringLiteral("日付が不正です。"));
            QCOMPARE(DateText(g_selDate), QStringLiteral("2001-03-15"));
        }
    }

private:
    bool Start() {
        ReadDataFolder();
        m_frame = MakeShownFrame();
        return m_frame != nullptr;
    }

    std::unique_ptr<ShellTestEnv> m_env;
    std::unique_ptr<CMainFrame> m_frame;
};

QTEST_MAIN(SearchTest)
#include "Search_qtest.moc"
