/*
 * Steps through six positions, two kinds per row; p = 3 returns 4.
 */
#include "diary/shell/FocusCycle.h"

int NextPageInCycle(int kind, int row, bool backward) {
    int p = kind + 2 * row;
    if (backward)
        p = p == 0 ? 5 : p - 1;
    else
        p = p == 5 ? 0 : p + 1;
    return (p % 2) * 3 + p / 2;
}
