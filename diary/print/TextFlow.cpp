/*
 * Decides by counting alone which printed lines go into a box or onto a sheet.
 */
#include "diary/print/TextFlow.h"

#include <algorithm>

CellCut CutCell(int lines, int capacity) {
    CellCut cut;
    if (lines <= capacity) {
        cut.shown = lines;
        cut.rest = lines;
        return cut;
    }
    cut.continues = true;
    cut.shown = std::max(0, capacity - 1);
    cut.rest = cut.shown;
    return cut;
}

std::vector<FlowSheet> FlowBlocks(const std::vector<int>& lines, int firstCapacity, int capacity) {
    // With a capacity of 1 a heading would fill every new sheet and the loop would never end.
    capacity = std::max(capacity, 2);
    std::vector<FlowSheet> sheets(1);
    int room = std::max(firstCapacity, 0);
    for (int b = 0; b < static_cast<int>(lines.size()); ++b) {
        const int total = std::max(lines[b], 0);
        int line = 0;
        // Runs once even for an empty block, which still gets its heading.
        do {
            const int need = total > line ? 2 : 1;
            if (room < need) {
                sheets.emplace_back();
                room = capacity;
            }
            // One line of the room goes to the heading.
            const int take = std::min(total - line, room - 1);
            sheets.back().push_back({b, line, take, line > 0});
            room -= 1 + take;
            line += take;
        } while (line < total);
    }
    return sheets;
}
