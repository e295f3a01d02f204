#pragma once

// The order in which F12 walks the six page edits: plans row 0, diary row 0, plans row 1,
// diary row 1, plans row 2, diary row 2, wrapping at both ends. Returns the index into
// g_pPageEdit (kind * 3 + row) of the edit after (or, backward, before) the one at kind, row.
int NextPageInCycle(int kind, int row, bool backward);
