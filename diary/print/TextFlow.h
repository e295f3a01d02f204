#pragma once

#include <vector>

// Where a long page continues. Text is counted in printed lines: the widgets wrap a page to
// the width of its box and hand over the number of lines; these rules say which of them go
// where, so that every line is printed once and in order.

// A page in a box of `capacity` lines (a day's cell of a week or month sheet). A page that
// fits is shown whole. A longer one shows `capacity` − 1 lines and a note on the last line
// that it goes on; the rest, from line `rest`, is listed on the sheets after the grid.
struct CellCut {
    int shown = 0;         // lines printed in the box
    bool continues = false;  // the note on the box's last line; the rest goes on
    int rest = 0;          // the first line not shown (== the page's lines when nothing is left)
};
CellCut CutCell(int lines, int capacity);

// One piece of a block on one sheet: its heading line, then `count` lines from `firstLine`.
// `continued`: the block began on an earlier sheet (the heading says so).
struct FlowSlice {
    int block = 0;
    int firstLine = 0;
    int count = 0;
    bool continued = false;
};
using FlowSheet = std::vector<FlowSlice>;

// Flows blocks (a heading line and `lines[i]` lines each) down sheets of `capacity` lines,
// the first of them with `firstCapacity` lines left. A heading never stands last on a sheet
// without a line of its block below it (unless the block is empty); a block cut at a sheet's
// end goes on at the top of the next one under its heading again. Capacity below 2 is taken
// as 2. The first sheet of the result is the one begun, left empty when its room takes no
// block; an empty list of blocks gives that one empty sheet.
std::vector<FlowSheet> FlowBlocks(const std::vector<int>& lines, int firstCapacity, int capacity);
