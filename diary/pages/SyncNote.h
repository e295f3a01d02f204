#pragma once

#include "diary/calendar/CalDate.h"

#include <string>

// What happened to a page because its file changed elsewhere, as a short note for the status
// bar (UTF-8), naming the day and the page.
enum class SyncEvent : unsigned char {
    Reloaded,    // an unchanged page read its file again
    Merged,      // a save merged both sides' changes, each in its place
    BothKept,    // a save kept both versions of lines changed on both sides
    Recreated,   // a save wrote again a file deleted elsewhere
    CopyTaken,   // a sync tool's conflict copy was taken into the page
};

std::string SyncNote(SyncEvent event, const CalDate& day, int nKind);
