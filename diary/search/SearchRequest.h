#pragma once

#include "diary/calendar/CalDate.h"

#include <string>

// One run of a search or jump, passed through all its steps. Texts are code page 932 bytes;
// offsets are byte offsets into a page's text as its file holds it (CR LF counted as two).
struct SearchRequest {
    bool bForward = false;   // towards later days
    bool bRestart = false;   // from the first (forward) or last indexed day, plans, offset 0
    bool bJumpOnly = false;  // no text is searched; the first page file found is the hit
    std::string strText;     // the search text; empty for a jump
    std::string strKey;      // day key "yyyy/mm/dd" of the day being searched
    // In: the selection in the starting page. Out: the match, nStart up to just behind it at
    // nEnd. The search in the starting page's file begins at nEnd.
    int nStart = 0;
    int nEnd = 0;
    int nKind = 0;     // PaneKind of the file being searched
    CalDate startDay;  // the day of the starting page (not looked at with bRestart)
};
