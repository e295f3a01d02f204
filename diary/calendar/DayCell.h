#pragma once

#include <cstdint>
#include <string>

// Colours as 0x00BBGGRR values.
using Colour = std::int32_t;
constexpr Colour kNoColour = -1;
constexpr Colour kColourRed = 0x0000FF;     // holiday day text, the Sunday header
constexpr Colour kColourBlue = 0xFF0000;    // the Monday-to-Saturday header
constexpr Colour kColourGreen = 0x00FF00;   // frame of the selected day
constexpr Colour kColourYellow = 0x00FFFF;  // fill of today
constexpr Colour kColourWhite = 0xFFFFFF;   // grid background

// Left, top, right, bottom in pixels; right and bottom lie outside the rectangle.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const CellRect&) const = default;
};

// One drawable cell of a month grid: its text, whether the text is drawn in its colour, and
// the three areas painting uses.
struct DayCell {
    int useColour = 0;
    Colour colour = kNoColour;
    std::string text;    // UTF-8
    CellRect cellRect;   // hit test, selection frame, repaint
    CellRect textRect;   // the text is centred in it
    CellRect innerRect;  // filled to mark today

    void SetText(const char* newText) { text = newText; }
    void SetColour(Colour newColour, int use) {
        colour = newColour;
        useColour = use;
    }
    void SetRect(int x, int y, int w, int h);
    bool operator==(const DayCell&) const = default;
};
