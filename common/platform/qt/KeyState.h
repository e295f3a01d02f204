#pragma once

// Two ways to ask for the Shift key, for two different moments:
//
// IsShiftDown: whether Shift was down at the key press or click being handled. This is the
// state Qt keeps in step with the input events it delivers, so a command reads the Shift of
// the event that made it, however late it is handled. For every command.
bool IsShiftDown();

// IsShiftDownNow: whether Shift is down at this moment, asked of the window system. Only for
// the placement reset at close, which no key or click of the window belongs to.
bool IsShiftDownNow();

// Tests: 1 makes IsShiftDownNow report down, 0 up, -1 the real state again. The offscreen
// platform cannot press keys for the query.
void SetShiftDownNowForTesting(int state);
