// The captions of a page view, painted: the strip, the colour mark and the weekday colour.
#include "testing/TestDataFolder.h"
#include "diary/calendar/CalendarModel.h"
#include "diary/pages/CDayCaption.h"
#include "diary/pages/CMemsView.h"
#include "diary/pages/PaneKind.h"
#include "testing/TestDay.h"

#include <QFontMetrics>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QtTest>

#include <memory>
#include <vector>
#include <unistd.h>

namespace {

// The margin of 80 over both other channels lets blended glyph edges count but no grey or mark:
// half-covered red on white, (255, 128, 128), passes, while yellow (255, 255, 0) fails because red
// and green are equal.
bool IsRedInk(QRgb c) {
    return qRed(c) > 150 && qRed(c) - qGreen(c) > 80 && qRed(c) - qBlue(c) > 80;
}
// The same margins for blue: (128, 128, 255) counts, the green mark and the greys do not.
bool IsBlueInk(QRgb c) {
    return qBlue(c) > 150 && qBlue(c) - qRed(c) > 80 && qBlue(c) - qGreen(c) > 80;
}

// The area is cut to the image first, since a text cell may reach past a narrow caption and
// QImage::pixel needs valid coordinates. QRect's right and bottom are inclusive, hence <=; an
// empty intersection runs no loop and gives 0.
int Count(const QImage& img, const QRect& area, bool (*test)(QRgb)) {
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += test(img.pixel(x, y));
        }
    }
    return n;
}

}  // namespace

// Each test hands three days to a shown page view, grabs its captions as images and judges the
// pixels. The captions share their caches of shaped texts and strips between all instances, so
// tests that compare cached with uncached painting switch the strip cache themselves.
class CDayCaptionTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and every data row. When QVERIFY fails it returns before the
    // view is built, and Qt Test then skips the test itself.
    void init() {
        m_dir = std::make_unique<TestDataFolder>();
        QVERIFY(m_dir->ok());
        m_view = std::make_unique<CMemsView>();
        m_view->SetKind(KindDiary);
        m_view->resize(320, 301);
        m_view->show();
    }
    // The view goes before the folder, in the reverse order of init. With the last caption gone
    // the shared caches are freed too, so every data row begins without kept texts or strips.
    void cleanup() {
        m_view.reset();
        m_dir.reset();
    }

    // The rows pin two independent rules: today outranks the current row for the mark, and the
    // holiday flag alone, not the day of the week, decides the weekday's colour. Hence one
    // Saturday is expected in blue and another in red.
    void markAndWeekdayColours_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("curRow");
        QTest::addColumn<bool>("todayInRow");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<QColor>("mark");
        QTest::addColumn<bool>("red");
        QTest::newRow("today, current row: yellow") << 1 << 1 << true << false << CDayCaption::kTodayColour << false;
        QTest::newRow("today, other row: yellow") << 0 << 1 << true << true << CDayCaption::kTodayColour << true;
        QTest::newRow("current row, not today: green")
            << 1 << 1 << false << true << CDayCaption::kCurrentColour << true;
        QTest::newRow("other row: grey, Saturday blue")
            << 2 << 1 << false << false << CDayCaption::kOtherColour << false;
        QTest::newRow("a listed Saturday: red") << 2 << 0 << false << true << CDayCaption::kOtherColour << true;
    }
    // Checks the mark by one sampled pixel and the weekday by counting coloured pixels, first
    // inside its cell and then over the whole caption.
    void markAndWeekdayColours() {
        QFETCH(int, row);
        QFETCH(int, curRow);
        QFETCH(bool, todayInRow);
        QFETCH(bool, holiday);
        QFETCH(QColor, mark);
        QFETCH(bool, red);
        // 4 February 2001 was a Sunday: rows Sunday, Monday, Saturday.
        m_days[0] = Day(2001, 2, 4);
        m_days[1] = Day(2001, 2, 5);
        m_days[2] = Day(2001, 2, 10);
        // A day in 1999 matches none of the three rows, so no caption can be marked as today.
        m_today = todayInRow ? m_days[row] : Day(1999, 1, 1);
        // All flags are cleared before the tested row's is set, so the expected colour rests on
        // the data row alone, whatever Day filled in.
        for (CalDate& d : m_days) {
            d.holiday = 0;
        }
        m_days[row].holiday = holiday ? 1 : 0;
        m_view->ShowDays(curRow, m_days, m_today);
        // SetPosition builds the name from the kind and then the row, so row 2 is looked up as
        // dayCaption12. The fixed 1 must agree with the value of KindDiary.
        CDayCaption* caption = m_view->findChild<CDayCaption*>(QStringLiteral("dayCaption1%1").arg(row));
        QVERIFY(caption);

        const QImage img = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QFontMetrics fm(caption->font());
        const QRect text = caption->TextRect();
        // The same vertical centring as DrawCell uses, with the integer division that rounds the
        // same way; a different rounding would shift the cells by a pixel.
        const int textTop = text.top() + (text.height() - fm.height()) / 2;
        // The mark: one space wide at the left of the text area.
        const int spaceWidth = fm.horizontalAdvance(QLatin1Char(' '));
        // A space of one pixel or none would leave no middle to sample.
        QVERIFY(spaceWidth > 1);
        // Samples the middle of the mark, where a space leaves no ink, so the fill colour is seen
        // unblended.
        QCOMPARE(QColor(img.pixel(text.left() + spaceWidth / 2, textTop + fm.height() / 2)), mark);
        // The weekday, where the placeholder of the date text is; nowhere else any colour.
        const int weekdayWidth = fm.horizontalAdvance(QString::fromUtf8(WeekdayName(m_days[row].Weekday())));
        const QRect weekdayCell(caption->WeekdayLeft(), textTop, weekdayWidth, fm.height());
        // The cell must lie wholly between the year and the pane's label; otherwise the counts
        // below could take in pixels of another text.
        QVERIFY(weekdayCell.left() > text.left() + fm.horizontalAdvance(QStringLiteral("  2001年")));
        QVERIFY(weekdayCell.right() < text.right() - fm.horizontalAdvance(QString::fromUtf8(PaneLabel(KindDiary))));
        // More than 10 pixels stands for a drawn character, so a stray pixel does not pass. Each
        // colour is compared with its expected presence, which also proves the other one absent
        // from the cell.
        QCOMPARE(Count(img, weekdayCell, IsRedInk) > 10, red);
        QCOMPARE(Count(img, weekdayCell, IsBlueInk) > 10, !red);
        // Equal counts for the cell and the whole caption mean that no red lies outside the cell.
        // A yellow or green mark does not disturb this, as neither test accepts those colours.
        QCOMPARE(Count(img, img.rect(), IsRedInk), Count(img, weekdayCell, IsRedInk));
        QCOMPARE(Count(img, img.rect(), IsBlueInk), Count(img, weekdayCell, IsBlueInk));
    }

    // Uses a three-digit year to pin the padding of the date text, then samples the bare strip and
    // the label's end.
    void stripAndTexts() {
        m_days[0] = Day(999, 12, 30);
        m_days[1] = Day(999, 12, 31);
        m_days[2] = Day(1000, 1, 1);
        m_view->ShowDays(1, m_days, m_today);
        CDayCaption* caption = m_view->caption(1);
        // The year 999 is padded with three spaces, and the brackets hold a full-width space: the
        // weekday is not part of the text but is painted over that placeholder.
        QCOMPARE(caption->text(), QStringLiteral("   999年12月31日(　)"));
        QCOMPARE(caption->height(), m_view->captionHeight());
        const QImage img = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Grey between the date and the label, raised edge light above and dark below.
        const int middle = img.width() / 2 + 40;
        // In a pane 320 wide this is column 200, past the end of the date and before the label, so
        // the strip's own grey shows.
        QCOMPARE(QColor(img.pixel(middle, img.height() / 2)), CDayCaption::kStripColour);
        QVERIFY(qGray(img.pixel(middle, 0)) > 192);
        QVERIFY(qGray(img.pixel(middle, img.height() - 1)) < 192);
        // The label's ink at the right, the date's at the left: black on white.
        const QRect right(img.width() - 40, 0, 38, img.height());
        // The area covers columns 280 to 317 of 320, which is where the text area ends, so the
        // dark right edge stays out. The bottom edge is inside it, but its grey is exactly 64 and
        // fails the test for less than 64.
        QVERIFY(Count(img, right, [](QRgb c) { return qGray(c) < 64; }) > 10);
        QVERIFY(Count(img, right, [](QRgb c) { return c == qRgb(255, 255, 255); }) > 10);
    }

    // Rows whose day does not exist must show the strip with neither texts nor mark, while the
    // valid row between them is painted in full.
    void hiddenRowIsABareStrip() {
        m_days[0] = Day(2003, 2, 28);
        // Set is used to turn a valid day into one that its month does not have; the day is kept
        // and flagged as invalid, not moved to 1 March.
        m_days[0].Set(2003, 2, 29);  // a common year: invalid
        m_days[1] = Day(2004, 2, 29);
        m_days[2] = Day(2005, 2, 28);
        m_days[2].Set(2005, 2, 29);
        // Checks the premise first: without the invalid flags the images below would say nothing
        // about hidden rows. 2004 is a leap year, so 29 February stands there.
        QVERIFY(m_days[0].invalid && m_days[2].invalid && !m_days[1].invalid);
        m_view->ShowDays(1, m_days, m_today);
        for (int row : {0, 2}) {
            const QImage img = m_view->caption(row)->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Leaves out the one-pixel raised edge, which is painted for hidden rows as well; all
            // that remains must be plain strip grey.
            const QRect inside = img.rect().adjusted(1, 1, -1, -1);
            QCOMPARE(Count(img, inside, [](QRgb c) { return c != qRgb(192, 192, 192); }), 0);
        }
        const QImage shown = m_view->caption(1)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(Count(shown, shown.rect(), [](QRgb c) { return qGray(c) < 64; }) > 10);
    }

    // Changes only the holiday flag between two grabs of the same caption, so any difference in
    // the weekday's colour comes from RepaintCaptions.
    void holidayChangeRecoloursWithoutReloading() {
        m_days[0] = Day(2001, 2, 5);
        m_days[1] = Day(2001, 2, 6);
        m_days[2] = Day(2001, 2, 7);
        for (CalDate& d : m_days) {
            d.holiday = 0;
        }
        m_view->ShowDays(1, m_days, m_today);
        CDayCaption* caption = m_view->caption(1);
        const QImage before = caption->grab().toImage();
        QVERIFY(Count(before, before.rect(), IsRedInk) == 0);
        // A caption paints its own copy of the day, so changing the array has no effect until the
        // days are handed over again.
        m_days[1].holiday = 1;
        m_view->RepaintCaptions(m_days, m_today);
        const QImage after = caption->grab().toImage();
        QVERIFY(Count(after, after.rect(), IsRedInk) > 10);
        // No blue may be left either. The holiday flag is part of a kept strip's key, so the strip
        // painted for the working day cannot be copied here.
        QCOMPARE(Count(after, after.rect(), IsBlueInk), 0);
    }

    // Every caption, for days of all widths, marks and colours, in both views, and in a pane
    // so narrow that the label and the date meet: a raised grey strip (white at the top and
    // left edge, dark grey at the bottom and right), the mark (yellow today, green the current
    // row, grey otherwise) one space wide at the left, black ink of the date and of the label
    // at either end, and the weekday's ink red on a holiday, blue otherwise, nowhere else.
    void paintsTheStripMarkDateWeekdayAndLabel_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide pane") << 320;
        QTest::newRow("narrow pane") << 150;
    }
    // Runs four sets of days through each current row, 12 steps in all, and checks six captions at
    // each step.
    void paintsTheStripMarkDateWeekdayAndLabel() {
        QFETCH(int, width);
        CMemsView plans;
        plans.SetKind(KindPlans);
        plans.resize(width, 301);
        m_view->resize(width, 301);
        plans.show();
        CalDate sep1752 = Day(1752, 9, 2);
        // One day on from the 2nd is the 14th because eleven dates were dropped when Britain
        // changed calendars; the two days are therefore neighbours in the walk.
        sep1752.Shift(0, 0, 1, nullptr);  // 14 September 1752
        const CalDate days[][3] = {
            {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 10)},
            {Day(999, 12, 30), Day(999, 12, 31), Day(1000, 1, 1)},
            {Day(1752, 9, 2), sep1752, Day(9999, 12, 31)},
            {Day(2004, 2, 28), Day(2004, 2, 29), Day(1, 1, 1)},
        };
        // The dark edge has a grey value of exactly 64, so it does not count as ink.
        const auto black = [](QRgb c) { return qGray(c) < 64; };
        int step = 0;
        for (const auto& rows : days) {
            for (int curRow = 0; curRow < 3; ++curRow, ++step) {
                for (int i = 0; i < 3; ++i) {
                    m_days[i] = rows[i];
                    // The parity turns with every step, so within the three steps of a set each
                    // day is seen both red and blue. At step 0 only row 1 is a holiday, at step 1
                    // rows 0 and 2.
                    m_days[i].holiday = (step + i) % 2;
                }
                // As each set takes three steps, curRow equals step % 3 and today is the next row,
                // wrapping round. Step 2 has the current row at 2 and today at 0, which leaves row
                // 1 grey, so all three marks appear at every step.
                const int todayRow = (step + 1) % 3;
                m_today = rows[todayRow];
                for (CMemsView* view : {&plans, m_view.get()}) {
                    view->ShowDays(curRow, m_days, m_today);
                    for (int row = 0; row < 3; ++row) {
                        const QString where =
                            QStringLiteral("step %1, kind %2, row %3").arg(step).arg(view->Kind()).arg(row);
                        CDayCaption* caption = view->caption(row);
                        const QImage img = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
                        const int w = img.width();
                        const int h = img.height();
                        QVERIFY2(w == width && h > 10, qPrintable(where));
                        // Pixels of an RGB32 image are reported as opaque, as qRgb makes them, so
                        // whole values can be compared.
                        QCOMPARE(img.pixel(w / 2, 0), qRgb(255, 255, 255));
                        QCOMPARE(img.pixel(0, h / 2), qRgb(255, 255, 255));
                        QCOMPARE(img.pixel(w / 2, h - 1), qRgb(64, 64, 64));
                        QCOMPARE(img.pixel(w - 1, h / 2), qRgb(64, 64, 64));
                        // Column 1 lies between the raised edge in column 0 and the text area that
                        // begins at column 2, so it shows the strip in every caption.
                        QCOMPARE(img.pixel(1, 1), qRgb(192, 192, 192));

                        const QFontMetrics fm(caption->font());
                        const int space = fm.horizontalAdvance(QLatin1Char(' '));
                        // Today is tested before the current row, the same precedence as in
                        // MarkColour.
                        const QRgb mark = row == todayRow ? qRgb(255, 255, 0)
                                          : row == curRow ? qRgb(0, 255, 0)
                                                          : qRgb(128, 128, 128);
                        // The text area begins 2 pixels in, so this is the middle of the mark.
                        QVERIFY2(img.pixel(2 + space / 2, h / 2) == mark, qPrintable(where));

                        const QRect dateEnd(2 + space, 1, 10 * space, h - 2);  // as far as the year's 年
                        const QRect labelEnd(w - 2 - 2 * space, 1, 2 * space, h - 2);
                        // In the narrow pane the texts can overlap. The label is drawn first and
                        // the date over it, which is why only the outer end of each is searched
                        // for ink.
                        QVERIFY2(Count(img, dateEnd, black) > 5, qPrintable(where));
                        QVERIFY2(Count(img, labelEnd, black) > 5, qPrintable(where));

                        const bool holiday = m_days[row].holiday != 0;
                        const int red = Count(img, img.rect(), IsRedInk);
                        const int blue = Count(img, img.rect(), IsBlueInk);
                        // Counted over the whole caption: one colour must be there and the other
                        // wholly missing.
                        QVERIFY2(holiday ? red > 10 && blue == 0 : blue > 10 && red == 0, qPrintable(where));
                        // The placeholder is the full-width space U+3000, so its advance gives the
                        // width of the cell that the weekday fills.
                        const int weekdayWidth = fm.horizontalAdvance(QString(QChar(0x3000)));
                        const QRect weekday(caption->WeekdayLeft(), 0, weekdayWidth, h);
                        // The cell must hold as much ink as the whole caption, so the weekday
                        // neither spills out of its place nor colours anything else.
                        QCOMPARE(Count(img, weekday, holiday ? IsRedInk : IsBlueInk), holiday ? red : blue);
                    }
                }
            }
        }
    }

    // The captions keep their last strips to copy them: through a walk of states where each
    // step changes one thing that decides the pixels, every caption of both views is grabbed
    // with the kept strips and compared with a walk that draws everything each time, so that a
    // strip kept from an earlier state can never stand for a later one.
    void keptStripsPaintWhatDrawingPaints() {
        // The defaults describe a plain step, so an entry in the list names only the fields up to
        // the last one it changes.
        struct Step {
            const char* name;
            CalDate days[3];
            int curRow = 1;
            CalDate today = Day(1999, 1, 1);
            // -1 matches no row, so no day is a holiday.
            int holidayRow = -1;
            int width = 320;
            int fontPixels = 0;  // 0: the application's font
            bool dark = false;   // a dark palette
            bool bold = false;
        };
        CalDate hidden = Day(2003, 2, 28);
        hidden.Set(2003, 2, 29);
        // The order matters: each step runs with the strips left by those before it, and only a
        // few are kept for each kind. Stepping from 3 to 4 February, for instance, moves Sunday
        // from row 1 to row 0, where its strip can be copied with another mark.
        const std::vector<Step> steps = {
            {"Saturday to Monday", {Day(2001, 2, 3), Day(2001, 2, 4), Day(2001, 2, 5)}},
            {"F3", {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)}},
            {"F3 again", {Day(2001, 2, 5), Day(2001, 2, 6), Day(2001, 2, 7)}},
            {"F2 back", {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)}},
            {"the same day marked a holiday", {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)}, 1, Day(1999, 1, 1), 1},
            {"and unmarked", {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)}},
            {"today in row 2", {Day(2001, 2, 4), Day(2001, 2, 5), Day(2001, 2, 6)}, 1, Day(2001, 2, 6)},
            {"today in the current row", {Day(2001, 2, 5), Day(2001, 2, 6), Day(2001, 2, 7)}, 1, Day(2001, 2, 6)},
            {"today moved on", {Day(2001, 2, 5), Day(2001, 2, 6), Day(2001, 2, 7)}, 1, Day(2001, 2, 7)},
            {"the current row at the top", {Day(2001, 2, 5), Day(2001, 2, 6), Day(2001, 2, 7)}, 0},
            {"and at the bottom", {Day(2001, 2, 5), Day(2001, 2, 6), Day(2001, 2, 7)}, 2},
            {"a hidden row", {hidden, Day(2003, 3, 1), Day(2003, 3, 2)}},
            {"three years", {Day(2001, 3, 1), Day(2002, 3, 1), Day(2003, 3, 1)}},
            {"three years, on", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}},
            {"narrow", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}, 1, Day(1999, 1, 1), -1, 150},
            {"wide again", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}},
            {"dark palette", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}, 1, Day(1999, 1, 1), -1, 320, 0, true},
            {"larger font", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}, 1, Day(1999, 1, 1), -1, 320, 24},
            {"smaller font", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}, 1, Day(1999, 1, 1), -1, 320, 11},
            {"bold", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}, 1, Day(1999, 1, 1), -1, 320, 0, false, true},
            {"the font back", {Day(2002, 3, 1), Day(2003, 3, 1), Day(2004, 3, 1)}},
            {"years apart", {Day(999, 12, 31), Day(1000, 1, 1), Day(9999, 12, 31)}},
        };
        const QFont appFont = QApplication::font();
        const QPalette appPalette = QApplication::palette();
        // Only collects images and asserts nothing, since QVERIFY leaves its function with a plain
        // return and this one returns a value. For every step it adds six images: three rows of
        // the plans, then three of the diary.
        const auto walk = [&](CMemsView& plans, CMemsView& diary) {
            std::vector<QImage> shots;
            for (const Step& step : steps) {
                CalDate days[3] = {step.days[0], step.days[1], step.days[2]};
                for (int i = 0; i < 3; ++i) {
                    days[i].holiday = i == step.holidayRow ? 1 : 0;
                }
                // Every step starts again from the application's font and palette, so a size,
                // weight or colour does not linger into the next one.
                QFont font = appFont;
                if (step.fontPixels) {
                    font.setPixelSize(step.fontPixels);
                }
                font.setBold(step.bold);
                QPalette palette = appPalette;
                if (step.dark) {
                    palette.setColor(QPalette::Window, Qt::black);
                    palette.setColor(QPalette::WindowText, Qt::white);
                }
                // This order of views and rows is what the index arithmetic at the end of the test
                // decodes.
                for (CMemsView* view : {&plans, &diary}) {
                    view->setFont(font);
                    view->setPalette(palette);
                    view->resize(step.width, 301);
                    view->ShowDays(step.curRow, days, step.today);
                    for (int row = 0; row < 3; ++row) {
                        shots.push_back(view->caption(row)->grab().toImage().convertToFormat(QImage::Format_RGB32));
                    }
                }
            }
            return shots;
        };
        const auto views = [](int kind) {
            auto view = std::make_unique<CMemsView>();
            view->SetKind(kind);
            view->show();
            return view;
        };

        // Switching the cache either way also empties it, so neither walk begins with strips from
        // earlier painting.
        CDayCaption::SetStripCacheEnabled(false);
        std::vector<QImage> drawn;
        {
            // These views live only for this block; the second walk gets new ones and so starts
            // from the same state.
            auto plans = views(KindPlans);
            auto diary = views(KindDiary);
            drawn = walk(*plans, *diary);
        }
        CDayCaption::SetStripCacheEnabled(true);
        // The counter runs from the program's start and is not reset, so only its growth over the
        // walk counts.
        const long copiesBefore = CDayCaption::StripCopies();
        auto plans = views(KindPlans);
        auto diary = views(KindDiary);
        const std::vector<QImage> kept = walk(*plans, *diary);
        // Guards against an empty comparison: if nothing had been copied, both walks would have
        // drawn everything and would agree trivially.
        QVERIFY(CDayCaption::StripCopies() - copiesBefore > 20);
        QCOMPARE(kept.size(), drawn.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            // Six images belong to a step. Image 40 is step 40 / 6 = 6, then 40 % 6 / 3 = 1 for
            // the diary and 40 % 3 = 1 for the row.
            const Step& step = steps[i / 6];
            const QString where = QStringLiteral("%1, kind %2, row %3")
                                      .arg(QString::fromUtf8(step.name))
                                      .arg(i % 6 / 3)
                                      .arg(i % 3);
            QVERIFY2(kept[i].size() == drawn[i].size() && kept[i] == drawn[i], qPrintable(where));
        }
    }

    // Every caption paints what the plain painter calls below paint: the strip and its edge,
    // then each text on white (the mark's space on its colour) at its advance from either end,
    // the weekday where the date text's placeholder begins, all clipped to the strip less two
    // pixels at either side. Over a week in every row, holidays and Sundays red, today and the
    // current row marked, in fixed, proportional and fallback fonts, a large and a bold one,
    // panes so narrow that the texts are cut, with the kept strips and without.
    void paintsWhatPlainTextDrawingPaints() {
        struct Look {
            const char* name;
            QString family;  // empty: the view's own
            int pixels = 0;  // 0: the font's own size
            bool bold = false;
        };
        // A family that is not installed is replaced by Qt's font matching, for the caption and
        // the reference alike, so the comparison still holds.
        const std::vector<Look> looks = {
            {"the view's font", QString()},
            {"proportional", QStringLiteral("IPAPGothic")},
            {"Latin digits, Japanese from a fallback", QStringLiteral("DejaVu Sans")},
            {"large", QString(), 24},
            {"bold", QStringLiteral("IPAPGothic"), 15, true},
        };
        // Twelve days: nine in a row and three far apart, whose years have one, three and four
        // digits.
        std::vector<CalDate> walk;
        for (int d = 1; d <= 9; ++d) {
            walk.push_back(Day(2001, 9, d));  // 2 September 2001 was a Sunday
        }
        walk.push_back(Day(1, 1, 1));
        walk.push_back(Day(999, 12, 31));
        walk.push_back(Day(9999, 12, 31));
        // Takes the day's place in the walk, not its row, so a day keeps its flag as it moves
        // through the rows. In September the 2nd and 9th are red as Sundays, and the 4th, at index
        // 3, as a marked working day.
        const auto holiday = [](const CalDate& d, std::size_t i) { return d.Weekday() == 0 || i % 5 == 3; };
        // Must paint in the same order as PaintTexts, because in narrow panes a later text covers
        // an earlier one.
        const auto reference = [](const CDayCaption& c, int kind, const QColor& mark) {
            QImage img(c.size(), QImage::Format_RGB32);
            QPainter p(&img);
            const QRect all = img.rect();
            p.fillRect(all, QColor(192, 192, 192));
            p.fillRect(QRect(0, 0, all.width(), 1), Qt::white);
            p.fillRect(QRect(0, 0, 1, all.height()), Qt::white);
            p.fillRect(QRect(0, all.bottom(), all.width(), 1), QColor(64, 64, 64));
            p.fillRect(QRect(all.right(), 0, 1, all.height()), QColor(64, 64, 64));
            if (!c.IsShown()) {
                return img;
            }
            p.setFont(c.font());
            const QFontMetrics fm(c.font());
            const auto cell = [&](const QRect& r, const QString& text, bool right, const QColor& fg, const QColor& bg) {
                const int width = fm.horizontalAdvance(text);
                // QRect::right is the last column inside, hence the + 1. In a pane 320 wide right
                // is 317, so a text 32 wide starts at 286 and ends in column 317.
                const int x = right ? r.right() + 1 - width : r.left();
                const int y = r.top() + (r.height() - fm.height()) / 2;
                p.save();
                // The clip is part of the expected picture: at a width of 70 the texts are longer
                // than the area and must be cut at its borders.
                p.setClipRect(r);
                p.fillRect(QRect(x, y, width, fm.height()), bg);
                p.setPen(fg);
                p.drawText(x, y + fm.ascent(), text);
                p.restore();
            };
            QRect r = all.adjusted(2, 0, -2, 0);
            const QString& text = c.text();
            cell(r, QString::fromUtf8(PaneLabel(kind)), true, Qt::black, Qt::white);
            cell(r, text, false, Qt::black, Qt::white);
            cell(r, QStringLiteral(" "), false, Qt::black, mark);
            // Finds the placeholder by the opening bracket, apart from the caption's own count of
            // characters. In the text for 31 December 999 the bracket is at index 13, so the first
            // 14 characters are measured. Moving the left border also makes the weekday's clip
            // begin there.
            r.setLeft(r.left() + fm.horizontalAdvance(text.left(text.indexOf(QLatin1Char('(')) + 1)));
            cell(r, QString::fromUtf8(WeekdayName(c.day().Weekday())), false,
                 c.day().holiday ? QColor(255, 0, 0) : QColor(0, 0, 255), Qt::white);
            return img;
        };

        // The plain pass comes first, then the one with kept strips; both are held to the same
        // reference.
        for (bool kept : {false, true}) {
            CDayCaption::SetStripCacheEnabled(kept);
            CMemsView plans;
            plans.SetKind(KindPlans);
            plans.show();
            // Taken before any look is applied, so each look is built on the view's own font and
            // not on the one before.
            const QFont viewFont = plans.font();
            for (const Look& look : looks) {
                QFont font = viewFont;
                if (!look.family.isEmpty()) {
                    font.setFamily(look.family);
                }
                if (look.pixels) {
                    font.setPixelSize(look.pixels);
                }
                font.setBold(look.bold);
                for (int width : {320, 150, 70}) {
                    for (CMemsView* view : {&plans, m_view.get()}) {
                        view->setFont(font);
                        view->resize(width, 301);
                    }
                    // Written as i + 2 < size so that the unsigned index cannot wrap; twelve days
                    // give the ten starts 0 to 9.
                    for (std::size_t i = 0; i + 2 < walk.size(); ++i) {
                        CalDate days[3] = {walk[i], walk[i + 1], walk[i + 2]};
                        for (std::size_t k = 0; k < 3; ++k) {
                            days[k].holiday = holiday(days[k], i + k) ? 1 : 0;
                        }
                        const int curRow = static_cast<int>(i % 3);
                        // Cycles of three and four drift against each other: at i = 0 the rows are
                        // 0 and 1, at i = 3 both are 0, so yellow must win, and at i = 2 no row is
                        // today.
                        const int todayRow = static_cast<int>((i + 1) % 4);  // 3: no row
                        const CalDate today = todayRow < 3 ? days[todayRow] : Day(1999, 1, 1);
                        for (CMemsView* view : {&plans, m_view.get()}) {
                            view->ShowDays(curRow, days, today);
                            for (int row = 0; row < 3; ++row) {
                                CDayCaption* caption = view->caption(row);
                                const QColor mark = row == todayRow ? CDayCaption::kTodayColour
                                                    : row == curRow ? CDayCaption::kCurrentColour
                                                                    : CDayCaption::kOtherColour;
                                const QImage shot = caption->grab().toImage().convertToFormat(QImage::Format_RGB32);
                                const QString where = QStringLiteral("%1, width %2, %3, kind %4, row %5%6")
                                                          .arg(QString::fromUtf8(look.name))
                                                          .arg(width)
                                                          .arg(caption->text())
                                                          .arg(view->Kind())
                                                          .arg(row)
                                                          .arg(kept ? QStringLiteral(", kept strips") : QString());
                                // Both images are RGB32 and of the caption's size, so equality
                                // means that every pixel agrees.
                                QVERIFY2(shot == reference(*caption, view->Kind(), mark), qPrintable(where));
                            }
                        }
                    }
                }
            }
        }
        // The setting is static and outlives the test, so the default is put back for whatever
        // runs next.
        CDayCaption::SetStripCacheEnabled(true);
    }

private:
    // Declared before the view, so if the test object goes with both still set, the view is again
    // destroyed first.
    std::unique_ptr<TestDataFolder> m_dir;
    std::unique_ptr<CMemsView> m_view;
    // The days of the rows, and today, as the calendar hands them to the view.
    CalDate m_days[3];
    // One object runs all the tests, so the days and today keep their values from one to the next;
    // a test whose result depends on today must set it.
    CalDate m_today;
};

// Supplies the QApplication that the widgets and their fonts need, and runs the private slots in
// the order of their declaration.
QTEST_MAIN(CDayCaptionTest)
#include "CDayCaption_qtest.moc"
