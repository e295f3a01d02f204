/*
 * Tests the month grid widget with Qt Test, using a real calendar model and three grids stacked in
 * one window. GridSink takes the place of the calendar view: the model calls it, and it forwards
 * repaints to the grids and records the rows shown and failed saves for the tests to read. Before
 * each test init builds a new folder, sink, model and window, and cleanup takes them down
 * afterwards. The tests send mouse events or call the model, then check pixels, counters and the
 * holiday files on disk.
 */
#include "diary/calendar/CMonthGrid.h"

#include "common/platform/qt/DiaryFont.h"
#include "diary/calendar/CalendarModel.h"
#include "testing/CalendarTestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The calendar view's part for these tests: repaints, records the rows shown.
class GridSink : public CalendarSink, public CalendarPages, public SaveAsker {
public:
    // There are no page editors here, so there is nothing to write and the answer is success.
    bool SavePages(bool) override { return true; }
    void ShowDays(int nCurRow, const CalDate* pDays, const CalDate&) override {
        curRow = nCurRow;
        // The middle entry of the days passed is the one the click test expects to be the clicked
        // day.
        shownDay = pDays[1];
        ++shown;
    }
    void FocusCurrentPage(const CaretTarget&) override {}
    void RepaintCaptions(const CalDate*, const CalDate&) override {}
    void GridChanged(int grid) override {
        // update() only queues a repaint, which is why tests that read the screen process events
        // first. Entries are null until init has made the grids, and the model is initialised
        // before that.
        if (grids[grid]) grids[grid]->update();
    }
    void CellChanged(int grid, int position) override {
        if (grids[grid]) grids[grid]->UpdateCell(position);
    }
    SaveChoice AskAfterFailedSave(const FailedWrite&) override {
        ++failures;
        // Answers at once without a box; the counter lets a test check that no save failed.
        return SaveChoice::Discard;
    }

    // Owned by the window as its child widgets; these are only references.
    CMonthGrid* grids[3] = {};
    int curRow = -1;
    CalDate shownDay;
    int shown = 0;
    int failures = 0;
};

// CountBeep is a plain function with no object to keep state in, so the count is global and the
// test using it resets it first.
int g_beeps = 0;
void CountBeep() {
    ++g_beeps;
}

bool IsRed(QRgb c) {
    // The margin of 80 takes in part of the smoothed edges of glyphs: (255, 128, 128) counts as
    // red, (255, 200, 200) does not. Greys and black never count, as their channels are equal.
    return qRed(c) > qGreen(c) + 80 && qRed(c) > qBlue(c) + 80;
}
bool IsBlue(QRgb c) {
    return qBlue(c) > qRed(c) + 80 && qBlue(c) > qGreen(c) + 80;
}
bool IsDark(QRgb c) {
    // Full red or blue has a channel of 255 and so is not dark, which lets a test show that
    // coloured text has no black in it.
    return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110;
}

int Count(const QImage& image, const CellRect& r, bool (*test)(QRgb)) {
    int n = 0;
    // Right and bottom are exclusive, as in the layout's rectangles. Layout coordinates are used
    // directly as image pixels, so the grabbed image must have one pixel for each layout unit.
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (test(image.pixel(x, y))) ++n;
        }
    }
    return n;
}

}  // namespace

class CMonthGridTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The folder comes first and goes last, since the holiday files are reached by relative
        // paths such as 2001/03.hol.
        m_dir = std::make_unique<CalendarTestFolder>();
        QVERIFY(m_dir->ok());

        m_sink = std::make_unique<GridSink>();
        // The one sink fills all three roles the model asks for, so it must outlive the model.
        m_model = std::make_unique<CalendarModel>(*m_sink, *m_sink, *m_sink);
        m_window = std::make_unique<QWidget>();
        m_window->setFont(DiaryGothicFont(9));
        const QFontMetrics metrics(m_window->font());
        // Both sizes come from the window's font, and the model and the widget geometry below use
        // the same values, so layout rectangles match widget pixels.
        const int h = MonthLayout::RowHeight(metrics.height() + metrics.leading());
        const int w = MonthLayout::ColWidth(AveCharWidth(metrics));
        QVERIFY(h > 0 && w > 0);
        m_model->Init(h, w);
        for (int i = 0; i < 3; ++i) {
            m_sink->grids[i] = new CMonthGrid(*m_model, i, m_window.get());
            // Seven columns by eight rows: the title, the weekday heads and up to six weeks. Grid
            // 1 starts at y = 8 * h, and three grids fill the window's 24 rows.
            m_sink->grids[i]->setGeometry(2, i * 8 * h, 7 * w, 8 * h);
        }
        m_window->resize(7 * w + 4, 24 * h);
        // A null date shows today, so each test starts with 15 March 2001 selected in the middle
        // grid.
        QVERIFY(m_model->ShowDate(nullptr));
    }
    void cleanup() {
        // The window goes first because its grids refer to the model, then the model because it
        // refers to the sink.
        m_window.reset();
        m_model.reset();
        m_sink.reset();
        // The beep hook is static and would otherwise carry over into the next test.
        CMonthGrid::SetBeepForTesting(nullptr);
        m_dir.reset();
    }

    void objectNames() {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_window->findChild<CMonthGrid*>(QStringLiteral("monthGrid%1").arg(i)), m_sink->grids[i]);
    }

    void paintsTodayTheSelectionAndTheHolidays() {
        const QImage image = Grab(1);
        const MonthLayout& layout = m_model->layout(1);
        const DayCell& today = layout.cell(14);  // 15 March, selected and today
        // Opposite corners show that the green selection frame reaches both edges; the last pixel
        // is at right - 1. The inner corner shows the yellow fill of today.
        QCOMPARE(QColor(image.pixel(today.cellRect.left, today.cellRect.top)), QColor(0, 255, 0));
        QCOMPARE(QColor(image.pixel(today.cellRect.right - 1, today.cellRect.bottom - 1)), QColor(0, 255, 0));
        QCOMPARE(QColor(image.pixel(today.innerRect.left, today.innerRect.top)), QColor(255, 255, 0));
        QVERIFY(Count(image, today.textRect, IsDark) > 0);

        const DayCell& sunday = layout.cell(17);  // the 18th: red, no frame, white inside
        QVERIFY(Count(image, sunday.textRect, IsRed) > 0);
        QCOMPARE(Count(image, sunday.textRect, IsDark), 0);
        QCOMPARE(QColor(image.pixel(sunday.cellRect.left, sunday.cellRect.top)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(sunday.innerRect.left, sunday.innerRect.top)), QColor(Qt::white));
        const DayCell& monday = layout.cell(18);  // the 19th: black
        QVERIFY(Count(image, monday.textRect, IsDark) > 0);
        QCOMPARE(Count(image, monday.textRect, IsRed), 0);

        // Each heading is checked for its own colour and for the absence of another, so a heading
        // drawn in mixed colours fails too.
        QVERIFY(Count(image, layout.title().cellRect, IsDark) > 0);
        QCOMPARE(Count(image, layout.title().cellRect, IsRed), 0);
        QCOMPARE(Count(image, layout.title().cellRect, IsBlue), 0);
        QVERIFY(Count(image, layout.sunHead().cellRect, IsRed) > 0);
        QCOMPARE(Count(image, layout.sunHead().cellRect, IsDark), 0);
        QVERIFY(Count(image, layout.weekHead().cellRect, IsBlue) > 0);
        QCOMPARE(Count(image, layout.weekHead().cellRect, IsDark), 0);

        // Before the 1st (a Thursday) the row is plain background.
        const int h = layout.rowHeight();
        // Row 2 is the first week, below the title and the weekday heads. With the 1st on a
        // Thursday, columns 0 to 3 are blank, hence a width of four columns.
        const CellRect before{0, 2 * h, 4 * layout.colWidth(), 3 * h};
        QCOMPARE(Count(image, before, [](QRgb c) { return c != qRgb(255, 255, 255); }), 0);

        // The other grids have no today and no frame.
        const QImage top = Grab(0);
        // Looks for the exact yellow and green over the whole image, since neither belongs
        // anywhere in this grid.
        QCOMPARE(Count(top, CellRect{0, 0, top.width(), top.height()},
                       [](QRgb c) { return c == qRgb(255, 255, 0) || c == qRgb(0, 255, 0); }),
                 0);
    }

    void clickSelectsAndMovesTheFrame() {
        const MonthLayout& layout = m_model->layout(1);
        // Taken as a starting value because init has already shown a day; the test is for exactly
        // one more.
        const int shown = m_sink->shown;
        QTest::mouseClick(m_sink->grids[1], Qt::LeftButton, Qt::NoModifier, Centre(layout, 20));
        QCOMPARE(m_sink->shown, shown + 1);
        QCOMPARE(m_sink->shownDay.DayNumber(), 20);
        QCOMPARE(g_selDate.DayNumber(), 20);

        const QImage image = Grab(1);
        const DayCell& selected = layout.cell(19);
        QCOMPARE(QColor(image.pixel(selected.cellRect.left, selected.cellRect.top)), QColor(0, 255, 0));
        QCOMPARE(QColor(image.pixel(selected.innerRect.left, selected.innerRect.top)), QColor(Qt::white));
        const DayCell& today = layout.cell(14);  // still today, no longer framed
        QCOMPARE(QColor(image.pixel(today.cellRect.left, today.cellRect.top)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(today.innerRect.left, today.innerRect.top)), QColor(255, 255, 0));

        // A click on the header selects nothing.
        QTest::mouseClick(m_sink->grids[1], Qt::LeftButton, Qt::NoModifier,
                          QPoint(layout.colWidth() + 2, layout.rowHeight() + 2));
        QCOMPARE(m_sink->shown, shown + 1);
    }

    void ctrlClickTogglesAndWritesTheHolidayFile() {
        const MonthLayout& layout = m_model->layout(1);
        const int shown = m_sink->shown;
        QTest::mouseClick(m_sink->grids[1], Qt::LeftButton, Qt::ControlModifier, Centre(layout, 17));
        QCOMPARE(m_sink->shown, shown);  // not selected
        QFile file(QStringLiteral("2001/03.hol"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file lists the marked days in order, one to a line. The Sundays 4, 11, 18 and 25
        // were marked already, and the 17th takes its place between 11 and 18.
        QCOMPARE(file.readAll(), QByteArray("04\r\n11\r\n17\r\n18\r\n25\r\n"));
        QVERIFY(Count(Grab(1), layout.cell(16).textRect, IsRed) > 0);

        // The 18th is a Sunday, and its mark comes off like any other: it then turns black, so red
        // follows the mark and not the weekday.
        QTest::mouseClick(m_sink->grids[1], Qt::LeftButton, Qt::ControlModifier, Centre(layout, 18));
        const QImage image = Grab(1);
        QCOMPARE(Count(image, layout.cell(17).textRect, IsRed), 0);
        QVERIFY(Count(image, layout.cell(17).textRect, IsDark) > 0);
        QCOMPARE(m_sink->failures, 0);
    }

    void aCtrlDoubleClickTogglesOnce() {
        const MonthLayout& layout = m_model->layout(1);
        // A double click arrives as a press, a release, and a double-click event for the second press.
        QTest::mouseClick(m_sink->grids[1], Qt::LeftButton, Qt::ControlModifier, Centre(layout, 17));
        QTest::mouseDClick(m_sink->grids[1], Qt::LeftButton, Qt::ControlModifier, Centre(layout, 17));
        QFile file(QStringLiteral("2001/03.hol"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A second toggle would have taken the 17th off again and left only 04, 11, 18 and 25.
        QCOMPARE(file.readAll(), QByteArray("04\r\n11\r\n17\r\n18\r\n25\r\n"));
    }

    // A change of day or of a holiday mark repaints only the cells it changes: what the window
    // shows then is each grid as it paints whole (days, weeks and months on from today, with
    // holiday marks set and taken off on the way).
    void partialRepaintsShowTheWholeGrid() {
        m_window->show();
        // The screen is read below, which shows the grids only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        for (int step = 0; step < 45; ++step) {
            // Steps 3, 10, 17, 24, 31 and 38 toggle a mark and the other 39 move. Of these, 3 go a
            // day back, 3 a week on and 33 a day on, 51 days in all: from 15 March to 5 May,
            // across two month ends.
            if (step % 7 == 3)
                m_model->ToggleHoliday();
            else
                QVERIFY(m_model->Move(step % 11 == 5, step % 13 == 6 ? MoveWeek : MoveDay));
            // Runs the queued repaints; without it the screen would still show the step before.
            QCoreApplication::processEvents();
            for (CMonthGrid* grid : m_sink->grids) {
                const QRect r(grid->mapTo(m_window.get(), QPoint()), grid->size());
                // Reads what the partial repaints left on the screen, while grab() below paints
                // the widget afresh. Both are converted to one format so that the comparison is of
                // pixels alone.
                const QImage shown = m_window->screen()
                                         ->grabWindow(m_window->winId(), r.x(), r.y(), r.width(), r.height())
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32);
                const QImage whole = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
                QVERIFY2(shown == whole, qPrintable(QStringLiteral("step %1, grid %2").arg(step).arg(grid->index())));
            }
        }
    }

    // The grids keep the months they painted and copy them: what the window shows at every
    // step of a walk through days, months, years, marks, the three-year display and fonts is
    // what drawing every cell shows.
    void keptMonthsPaintWhatDrawingPaints() {
        // An action on the model with the name that a failure message gives.
        struct Step {
            const char* name;
            std::function<void(CalendarModel&)> act;
        };
        const auto day = [](int y, int m, int d) {
            CalDate date;
            date.Set(y, m, d);
            return date;
        };
        // The date is captured by value, so the pointer given to ShowDate refers to the step's own
        // copy.
        const auto show = [](CalDate date) { return [date](CalendarModel& model) { model.ShowDate(&date); }; };
        const auto move = [](bool backward, MoveKind kind) {
            return [=](CalendarModel& model) { model.Move(backward, kind); };
        };
        const auto click = [](int grid, int dayNumber, bool ctrl) {
            return [=](CalendarModel& model) {
                // Worked out when the step runs, not when the list is built, because the cell's
                // place depends on the month the grid shows by then.
                const QPoint at = Centre(model.layout(grid), dayNumber);
                model.Click(grid, at.x(), at.y(), ctrl);
            };
        };
        const auto font = [this](int pixels) {
            return [this, pixels](CalendarModel&) {
                QFont f = DiaryGothicFont(9);
                // A size of 0 leaves the 9-point font that init set, which is how the last font
                // step goes back.
                if (pixels) f.setPixelSize(pixels);
                m_window->setFont(f);
            };
        };
        // The order matters: months come back after marks, the display mode or the font have
        // changed, which is where a kept picture could differ from a new drawing.
        const std::vector<Step> steps = {
            {"F3", move(false, MoveDay)},
            {"F3 again", move(false, MoveDay)},
            {"a week back", move(true, MoveWeek)},
            {"the month's last day", show(day(2001, 3, 31))},
            {"into the next grid", move(false, MoveDay)},
            {"months on", move(false, MoveMonth)},
            {"and on", move(false, MoveMonth)},
            {"a search hit back in a month shown before", show(day(2001, 3, 20))},
            {"a hit in the months shown", show(day(2001, 4, 2))},
            {"a hit in the same month", show(day(2001, 4, 28))},
            {"a holiday marked", [](CalendarModel& model) { model.ToggleHoliday(); }},
            {"Ctrl click in the top grid", click(0, 10, true)},
            {"F2 across the months", move(true, MoveWeek)},
            {"the mark taken off", [](CalendarModel& model) { model.ToggleHoliday(); }},
            {"Ctrl click again", click(0, 10, true)},
            {"three years", [](CalendarModel& model) { model.SetThreeYearMode(true); }},
            {"a year on", move(false, MoveYear)},
            {"a day in another year", click(0, 5, false)},
            {"three years off", [](CalendarModel& model) { model.SetThreeYearMode(false); }},
            {"today", [](CalendarModel& model) { model.GoToday(); }},
            {"a larger font", font(15)},
            {"F3 in it", move(false, MoveDay)},
            {"the font back", font(0)},
            {"September 1752", show(day(1752, 9, 14))},
            {"and back to today", [](CalendarModel& model) { model.GoToday(); }},
        };
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const auto walk = [&] {
            std::vector<QImage> shots;
            // Both walks start from today, so that the image at a given index belongs to the same
            // step and grid in each.
            m_model->GoToday();
            QCoreApplication::processEvents();
            for (const Step& step : steps) {
                step.act(*m_model);
                QCoreApplication::processEvents();
                for (CMonthGrid* grid : m_sink->grids) {
                    const QRect r(grid->mapTo(m_window.get(), QPoint()), grid->size());
                    // Three images are added for each step, in grid order; the index arithmetic of
                    // the final loop relies on this.
                    shots.push_back(m_window->screen()
                                        ->grabWindow(m_window->winId(), r.x(), r.y(), r.width(), r.height())
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32));
                }
            }
            // The second walk starts from the same files.
            m_model->SaveAll(false);
            std::error_code error;
            // Holiday files left by one walk would give the next different marks, and so different
            // images for a reason unrelated to the cache.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(".", error)) {
                if (entry.path().extension() == ".hol") std::filesystem::remove(entry.path(), error);
            }
            return shots;
        };

        // The walk with the cache off supplies the reference images. The setting is static and is
        // switched on again before the second walk.
        CMonthGrid::SetMonthCacheEnabled(false);
        const std::vector<QImage> drawn = walk();
        CMonthGrid::SetMonthCacheEnabled(true);
        const long copiesBefore = CMonthGrid::MonthCopies();
        const std::vector<QImage> kept = walk();
        // Shows that the second walk did copy kept months; had it drawn everything, the comparison
        // would pass without testing them.
        QVERIFY(CMonthGrid::MonthCopies() - copiesBefore > 20);
        QCOMPARE(kept.size(), drawn.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // With 25 steps there are 75 images; number 40, for example, is grid 1 after
            // steps[13], "the mark taken off".
            const QString where = QStringLiteral("%1, grid %2").arg(QString::fromUtf8(steps[i / 3].name)).arg(i % 3);
            QVERIFY2(kept[i] == drawn[i], qPrintable(where));
        }
    }

    void september1752ShowsNineteenDays() {
        CalDate date;
        date.Set(1752, 9, 14);
        QVERIFY(m_model->ShowDate(&date));
        const MonthLayout& layout = m_model->layout(1);
        // The 3rd to the 13th do not exist, so 30 - 11 = 19 cells remain and the third one,
        // cell(2), is the 14th.
        QCOMPARE(layout.dayCount(), 19);
        QCOMPARE(QString::fromStdString(layout.cell(2).text), QStringLiteral("14"));
        const QImage image = Grab(1);
        QCOMPARE(QColor(image.pixel(layout.cell(2).cellRect.left, layout.cell(2).cellRect.top)), QColor(0, 255, 0));
        // The 17th and 24th are the month's Sundays.
        QVERIFY(Count(image, layout.cell(5).textRect, IsRed) > 0);
        // Position 13 is day 13 + 11 = 24, held in cell(12); likewise cell(5) is the 17th.
        QVERIFY(Count(image, layout.cell(12).textRect, IsRed) > 0);
        // Rows 5 to 7 are empty: the 30th is the last cell, on a Saturday in row 4.
        const int h = layout.rowHeight();
        // The 1st is a Tuesday, so row 2 holds the 1st, 2nd and 14th to 16th, row 3 the 17th to
        // 23rd and row 4 the 24th to 30th.
        QCOMPARE(layout.cell(18).cellRect.top, 4 * h);
        const CellRect below{0, 5 * h, image.width(), image.height()};
        QCOMPARE(Count(image, below, [](QRgb c) { return c != qRgb(255, 255, 255); }), 0);
    }

    void beepsWhenGivenTheFocus() {
        CMonthGrid::SetBeepForTesting(CountBeep);
        g_beeps = 0;
        m_window->show();
        m_window->activateWindow();
        // A widget has the keyboard focus only while its window is active, so the test waits for
        // that before using setFocus.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::mouseClick(m_sink->grids[0], Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(g_beeps, 0);  // a click does not give a grid the focus
        m_sink->grids[0]->setFocus();
        // Focus may arrive a little after the call, so the check is retried; the count then shows
        // one beep and no more.
        QTRY_VERIFY(m_sink->grids[0]->hasFocus());
        QCOMPARE(g_beeps, 1);
    }

private:
    // Paints the grid into an image without needing the window on screen. The fixed format makes
    // pixel values comparable between images.
    QImage Grab(int grid) { return m_sink->grids[grid]->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // `day` is a position in the month, which equals the day number except in September 1752.
    static QPoint Centre(const MonthLayout& layout, int day) {
        const CellRect& r = layout.cell(day - 1).cellRect;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // Declared so that destruction in reverse order matches cleanup: window, model, sink, folder.
    std::unique_ptr<CalendarTestFolder> m_dir;
    std::unique_ptr<GridSink> m_sink;
    std::unique_ptr<CalendarModel> m_model;
    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(CMonthGridTest)
#include "CMonthGrid_qtest.moc"
