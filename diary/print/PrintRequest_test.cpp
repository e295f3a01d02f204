/*
 * Runs CheckPrintRange over a table of day pairs: a single day, the whole calendar, both sides of
 * the September 1752 gap, reversed ranges and days that do not exist.
 */
#include "diary/print/PrintRequest.h"
#include "testing/TestDay.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintRequest, CheckPrintRangeNamesWhatKeepsTheDaysOffPaper) {
    const struct {
        CalDate from, to;
        RangeProblem expected;
    } cases[] = {
        {Day(2026, 1, 5), Day(2026, 1, 5), RangeProblem::None},
        {Day(1, 1, 1), Day(9999, 12, 31), RangeProblem::None},
        {Day(1752, 9, 2), Day(1752, 9, 14), RangeProblem::None},  // the two days either side of the change
        {Day(2026, 1, 6), Day(2026, 1, 5), RangeProblem::Backwards},
        {Day(2026, 2, 1), Day(2026, 1, 31), RangeProblem::Backwards},
        {Day(2027, 1, 1), Day(2026, 12, 31), RangeProblem::Backwards},
        {Day(1752, 9, 14), Day(1752, 9, 2), RangeProblem::Backwards},
        {Day(1752, 9, 5), Day(1752, 9, 30), RangeProblem::InvalidFrom},
        {Day(2026, 1, 1), Day(2026, 2, 30), RangeProblem::InvalidTo},
        {Day(2026, 2, 30), Day(2026, 13, 1), RangeProblem::InvalidFrom},
        {Day(2026, 3, 1), Day(2026, 2, 29), RangeProblem::InvalidTo},  // invalid, not "backwards"
    };
    for (const auto& c : cases) {
        // Both keys go into the failure message, such as 17520905 and 17520930, to tell which row
        // failed; EXPECT_EQ does not stop the loop, so the remaining rows still run.
        SCOPED_TRACE(DayKey(c.from));
        SCOPED_TRACE(DayKey(c.to));
        EXPECT_EQ(CheckPrintRange(c.from, c.to), c.expected);
    }
}

}  // namespace
