/*
 * Turns the page a command starts from into a SearchRequest, and a hit's key back into a day,
 * keeping no state between the two.
 */
#include "diary/search/SearchDriver.h"

SearchRequest SearchDriver::Request(bool bForward, bool bRestart, bool bJumpOnly, const StartPage* from,
                                    const CalDate (&pageDates)[3]) {
    SearchRequest req;
    req.bForward = bForward;
    req.bJumpOnly = bJumpOnly;
    // The row is checked before it indexes pageDates, whose rows are 0 to 2.
    if (from == nullptr || from->nRow < 0 || from->nRow > 2) {
        req.bRestart = true;
        return req;
    }
    req.bRestart = bRestart;
    req.nKind = from->nKind;
    req.nStart = from->nStart;
    req.nEnd = from->nEnd;
    req.startDay = pageDates[from->nRow];
    return req;
}

CalDate SearchDriver::FoundDay(const SearchRequest& hit) {
    CalDate day;
    day.Parse(hit.strKey.c_str(), kPagePathFormat);
    return day;
}
