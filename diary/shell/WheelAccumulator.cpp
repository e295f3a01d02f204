/*
 * Turns wheel rotations into calendar commands, carrying a partial notch over to the next call.
 */
#include "diary/shell/WheelAccumulator.h"

#include "res/diary/Resource.h"

int WheelAccumulator::Add(int rotation, bool shift) {
    m_nWheelDelta = static_cast<int16_t>(m_nWheelDelta + static_cast<int16_t>(rotation));
    // Division truncates toward zero: -119 still waits, -120 moves.
    if (m_nWheelDelta / 120 == 0) return 0;
    int command;
    if (m_nWheelDelta > 0)
        command = shift ? ID_SHIFT_PREV_MONTH : ID_MOVE_PREV_DAY;  // away from the user
    else
        command = shift ? ID_SHIFT_NEXT_MONTH : ID_MOVE_NEXT_DAY;
    m_nWheelDelta = 0;
    return command;
}
