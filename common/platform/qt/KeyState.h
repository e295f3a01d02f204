#pragma once

// Whether the Shift key is down at this moment (queried from the window system, not from the
// last event).
bool IsShiftDown();

// Tests: 1 makes IsShiftDown report down, 0 up, -1 the real state again. The offscreen platform
// cannot press keys for the query.
void SetShiftDownForTesting(int state);
