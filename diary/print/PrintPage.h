#pragma once

#include "diary/calendar/CalDate.h"
#include "diary/pages/PaneKind.h"

#include <string>

// One page as it goes on paper: its text as the page shows it (UTF-16, '\n' between lines;
// an undecodable byte as U+FFFD, a text with a NUL up to the NUL) and, for a page the window
// shows read-only, why, for the caption.
struct PrintPage {
    std::u16string text;
    std::string readOnlyNote;  // UTF-8; "" for an ordinary page
};

// Reads the page of `day` and `kind` below the working directory. No file is an empty page.
PrintPage LoadPrintPage(const CalDate& day, PaneKind kind);
