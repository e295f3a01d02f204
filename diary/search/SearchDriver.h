#pragma once

#include "diary/calendar/CalDate.h"
#include "diary/search/SearchRequest.h"

// The two ends of a search or jump command around the index: where it starts, and the day its
// hit names.
class SearchDriver {
public:
    // The page a search starts from: its kind, its row and the selection in its text (byte
    // offsets into the page as its file holds it).
    struct StartPage {
        int nKind = 0;
        int nRow = 0;
        int nStart = 0;
        int nEnd = 0;
    };

    // The request of one of the six commands. From the page used last (`from`, whose day is
    // pageDates[from->nRow]), or, with none, from the first (forward) or last day with pages
    // whatever bRestart says.
    static SearchRequest Request(bool bForward, bool bRestart, bool bJumpOnly, const StartPage* from,
                                 const CalDate (&pageDates)[3]);

    // The day a hit names by its key; invalid for a key of a day that does not exist (a file
    // 2001/02/30.pla).
    static CalDate FoundDay(const SearchRequest& hit);
};
