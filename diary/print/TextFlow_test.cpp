/*
 * Checks the line-counting rules for blocks that flow over sheets and for a page cut to its box.
 * Tables give exact results for chosen cases, with the sheets written as short strings; a sweep
 * over many capacities then checks the rules that hold whatever the numbers are.
 */
#include "diary/print/TextFlow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sheets as text: one sheet a string, its slices "block:first+count", a trailing "c" when
// the slice goes on from an earlier sheet.
std::vector<std::string> Describe(const std::vector<FlowSheet>& sheets) {
    std::vector<std::string> out;
    for (const FlowSheet& sheet : sheets) {
        // A sheet without slices stays an empty string, which is how the tables write a begun
        // sheet that took nothing.
        std::string s;
        for (const FlowSlice& slice : sheet) {
            if (!s.empty()) s += ' ';
            s += std::to_string(slice.block) + ":" + std::to_string(slice.firstLine) + "+" + std::to_string(slice.count);
            if (slice.continued) s += 'c';
        }
        out.push_back(s);
    }
    return out;
}

struct FlowCase {
    const char* what;
    std::vector<int> lines;
    int firstCapacity, capacity;
    std::vector<std::string> sheets;
};

TEST(FlowBlocks, WhereALongPageContinues) {
    // The 20 lines of the three-sheet case go 9, 7 and 4: a heading takes one line of the 10 left
    // on the first sheet and one of the 8 on each later sheet. In the tiny case the capacity 1 is
    // raised to 2, so a sheet holds a heading and one line.
    const FlowCase cases[] = {
        {"both fit", {2, 3}, 10, 10, {"0:0+2 1:0+3"}},
        {"exactly full", {4, 4}, 10, 10, {"0:0+4 1:0+4"}},
        {"the second block goes on", {4, 6}, 10, 10, {"0:0+4 1:0+4", "1:4+2c"}},
        {"a page over three sheets", {20}, 10, 8, {"0:0+9", "0:9+7c", "0:16+4c"}},
        // One line left: the heading would stand alone, so the block starts on the next sheet.
        {"no lone heading", {8, 3}, 10, 10, {"0:0+8", "1:0+3"}},
        {"an empty page takes its heading line", {0, 2}, 4, 4, {"0:0+0 1:0+2"}},
        {"an empty page in the last line", {2, 0}, 4, 4, {"0:0+2 1:0+0"}},
        {"no room on the begun sheet", {3}, 0, 5, {"", "0:0+3"}},
        {"nothing to flow", {}, 5, 5, {""}},
        {"a tiny sheet still moves on", {3}, 2, 1, {"0:0+1", "0:1+1c", "0:2+1c"}},
    };
    for (const FlowCase& c : cases) {
        EXPECT_EQ(Describe(FlowBlocks(c.lines, c.firstCapacity, c.capacity)), c.sheets) << c.what;
    }
}

TEST(FlowBlocks, EveryLineOnceAndInOrder) {
    // Empty blocks stand first and in the middle, and 120 lines are more than any capacity tried,
    // so that block is always cut.
    const std::vector<int> lines = {0, 1, 37, 5, 120, 2, 0, 64};
    for (int capacity = 2; capacity < 40; ++capacity) {
        for (int first = 0; first <= capacity; ++first) {
            // The place the next slice must start from: a block and a line in it, carried on from
            // sheet to sheet.
            int block = 0, next = 0;
            const std::vector<FlowSheet> sheets = FlowBlocks(lines, first, capacity);
            for (std::size_t s = 0; s < sheets.size(); ++s) {
                const FlowSheet& sheet = sheets[s];
                int used = 0;
                for (const FlowSlice& slice : sheet) {
                    // Before the walk moves on to a later block, the one it leaves must have been
                    // printed to its last line.
                    while (block < slice.block) {
                        ASSERT_EQ(next, lines[block]) << "block " << block << " cut short";
                        ++block;
                        next = 0;
                    }
                    ASSERT_EQ(slice.block, block);
                    ASSERT_EQ(slice.firstLine, next);
                    ASSERT_EQ(slice.continued, next > 0);
                    next += slice.count;
                    // The heading counts as a line, also when it is repeated for a continued
                    // block.
                    used += 1 + slice.count;
                }
                ASSERT_LE(used, s == 0 ? first : capacity);
                // Only the begun sheet may be empty, when its room is too small; a sheet added
                // later must have been needed.
                if (s > 0) {
                    ASSERT_FALSE(sheet.empty());
                }
            }
            // The loop above checks a block when the next one begins, so the last block is checked
            // here.
            ASSERT_EQ(block, static_cast<int>(lines.size()) - 1);
            ASSERT_EQ(next, lines.back());
        }
    }
}

struct CutCase {
    int lines, capacity;
    CellCut cut;
};

TEST(CutCell, APageInABox) {
    const CutCase cases[] = {
        {0, 5, {0, false, 0}},  {5, 5, {5, false, 5}}, {6, 5, {4, true, 4}},
        {100, 3, {2, true, 2}}, {2, 1, {0, true, 0}},  {1, 1, {1, false, 1}},
    };
    for (const CutCase& c : cases) {
        const CellCut cut = CutCell(c.lines, c.capacity);
        EXPECT_EQ(cut.shown, c.cut.shown) << c.lines << " in " << c.capacity;
        EXPECT_EQ(cut.continues, c.cut.continues) << c.lines << " in " << c.capacity;
        EXPECT_EQ(cut.rest, c.cut.rest) << c.lines << " in " << c.capacity;
    }
}

}  // namespace
