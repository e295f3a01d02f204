#pragma once

#include <cstdint>

// Wheel rotation collected over the calendar: a 16-bit signed sum of the rotations, one move
// per message once a full notch (120) has come together, the rest dropped after the move.
class WheelAccumulator {
public:
    // The command to run for this message (a day or, with Shift, a month back or forward),
    // or 0 when the rotation collected so far is less than a notch.
    int Add(int rotation, bool shift);
    // The wheel turned outside the calendar.
    void Reset() { m_nWheelDelta = 0; }
    int16_t Delta() const { return m_nWheelDelta; }

private:
    int16_t m_nWheelDelta = 0;
};
