#pragma once

#include "common/platform/FileReadAhead.h"
#include "common/platform/FileSystem.h"
#include "diary/search/SearchRequest.h"

#include <functional>
#include <string>
#include <vector>

// The search over all page files. The index is the ascending list of day keys "yyyy/mm/dd"
// (four-digit year, two-digit month and day number: byte order is date order) of the days
// that have files in the data tree below the working directory. It is built by the first
// search and rebuilt only when g_bIndexStale is set: by saves, imports and the watch of the
// data tree (DataTreeWatch), so files that arrive from elsewhere are found by the next search;
// always while the tree is not watched whole (g_bIndexUnwatched).
//
// A search reads the page files one at a time, each whole and as its file holds it (up to a
// NUL), and stops at the first match: from the starting page's file at its selection's end,
// then, for a plans page, the same day's diary, then the later (forward) or earlier
// (backward) days, plans before diary. It never wraps around. Once a read has to wait for the
// disk, the next files of that order (up to kReadAheadFiles) are opened ahead and read in by the
// kernel meanwhile; pages in the page cache are read as they come, with nothing more to do.
class SearchIndex {
public:
    // A search or jump once its text is known: rebuild when stale, find where to begin, visit
    // the days.
    // A search (not a jump) with an empty text finds nothing. On success req->strKey is the
    // found day, nKind its page, nStart..nEnd the match (0..0 for a jump).
    int Search(SearchRequest* req);

    // Empties the index and walks the tree again; clears g_bIndexStale.
    void Rebuild();

    // One level of the walk: 0 the working directory's year folders, 1 a year's month folders
    // (strPath "yyyy"), 2 a month's day files (strPath "yyyy/mm"), each entry as
    // DataTreeNames::IsWantedEntry and IsDateName take it. Adds keys unsorted; Rebuild puts
    // them in order and drops the duplicates.
    void BuildIndex(int nLevel, const std::string& strPath);
    // The index position of the starting day (req->startDay) or, when it has no
    // files, of the next indexed day in the search direction, whose plans page is then searched
    // from offset 0; -1 when there is none.
    int FindStartIndex(SearchRequest* req) const;
    // Searches the day at nItem from page kind req->nKind on, its first file from req->nEnd;
    // 1 when found. Files that cannot be read are passed over.
    int SearchDay(int nItem, SearchRequest* req);

    // Told of each year and month folder the walk lists ("yyyy", "yyyy/mm") with all its
    // entries as listed, for whoever wants to know what those folders hold (a sync tool's
    // conflict copies) without listing them again.
    using FolderListed = std::function<void(const std::string& folder, const std::vector<DirEntry>& entries)>;
    void SetFolderListed(FolderListed listed) { m_folderListed = std::move(listed); }

    static constexpr std::size_t kReadAheadFiles = 64;
    // Tests: opens files ahead from each search's first file on, whether the disk waits or not.
    void SetReadAheadAlways(bool on) { m_bAlwaysAhead = on; }

    const std::vector<std::string>& Keys() const { return m_index; }
    int IndexCount() const { return m_nIndexCount; }

private:
    // Tops up the files opened ahead, from page nKind of the day at nItem on when none is open.
    void ReadAhead(int nItem, int nKind);

    std::vector<std::string> m_index;
    int m_nIndexCount = 0;
    bool m_bBuilt = false;               // a new index is stale whatever the flag says
    std::vector<DirEntry> m_entries[3];  // the listing of each level of the walk
    std::string m_path;                  // the page file being read
    std::vector<char> m_buffer;          // its bytes; kept from file to file
    FileReadAhead m_ahead;               // the next files of the running search
    int m_nAheadStep = 0;                // the running search's direction; 0 outside Search
    std::size_t m_nAheadDepth = 0;       // how many files it keeps open ahead now; 0: none
    int m_nAheadItem = 0;                // the next file to open ahead: its day's index position
    int m_nAheadKind = 0;                // and its page kind
    bool m_bAlwaysAhead = false;
    FolderListed m_folderListed;
};
