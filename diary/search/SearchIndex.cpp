#include "diary/search/SearchIndex.h"

#include "common/platform/MbString.h"
#include "diary/pages/DataTreeNames.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::string DayKey(const CalDate& day) {
    char key[40];
    std::snprintf(key, sizeof key, "%04d/%02d/%02d", day.year, day.month, day.DayNumber());
    return key;
}

}  // namespace

void SearchIndex::BuildIndex(int nLevel, const std::string& strPath) {
    if (nLevel < 0 || nLevel > 2) return;
    std::vector<DirEntry>& entries = m_entries[nLevel];
    // A folder that cannot be listed gives no keys.
    if (!ListDirectory(strPath.empty() ? std::string(".") : strPath, &entries).ok()) return;
    // Before the loop shortens the day files' names.
    if (nLevel > 0 && m_folderListed) m_folderListed(strPath, entries);
    for (DirEntry& entry : entries) {
        if (!DataTreeNames::IsWantedEntry(nLevel, entry) || !DataTreeNames::IsDateName(nLevel, &entry.name)) continue;
        std::string path = strPath.empty() ? entry.name : strPath + '/' + entry.name;
        if (nLevel == 2)
            m_index.push_back(std::move(path));
        else
            BuildIndex(nLevel + 1, path);
    }
}

void SearchIndex::Rebuild() {
    m_index.clear();
    BuildIndex(0, std::string());
    // The plans and diary files of one day give one key.
    std::sort(m_index.begin(), m_index.end());
    m_index.erase(std::unique(m_index.begin(), m_index.end()), m_index.end());
    m_nIndexCount = static_cast<int>(m_index.size());
    m_bBuilt = true;
    g_bIndexStale = 0;
}

int SearchIndex::FindStartIndex(SearchRequest* req) const {
    const std::string key = DayKey(req->startDay);
    const auto begin = m_index.begin();
    const auto end = m_index.begin() + m_nIndexCount;
    // Forward: the first key not below the starting day's; backward: the last not above it.
    int i = -1;
    if (req->bForward) {
        const auto it = std::lower_bound(begin, end, key);
        if (it != end) i = static_cast<int>(it - begin);
    } else {
        const auto it = std::upper_bound(begin, end, key);
        if (it != begin) i = static_cast<int>(it - begin) - 1;
    }
    if (i >= 0 && m_index[static_cast<std::size_t>(i)] != key) {
        // The starting day has no files: the day found is searched whole.
        req->nKind = 0;
        req->nEnd = 0;
    }
    return i;
}

int SearchIndex::SearchDay(int nItem, SearchRequest* req) {
    req->strKey = m_index[static_cast<std::size_t>(nItem)];
    if (req->nKind < 0 || req->nKind > 1) req->nKind = 0;
    for (;;) {
        m_path.assign(req->strKey).append(1, '.').append(PaneExtension(req->nKind));
        std::size_t length = 0;
        if (m_nAheadDepth > 0) ReadAhead(nItem, req->nKind);
        bool waited = false;
        const bool read = m_ahead.Read(m_path, &m_buffer, &length, &waited).ok();
        // The pages are not in the page cache (the first search after the machine started):
        // from now on the next ones are opened ahead.
        if (waited && m_nAheadStep != 0 && m_nAheadDepth == 0) m_nAheadDepth = 2;
        if (read) {
            if (req->bJumpOnly) return 1;
            // The page's text ends at its first NUL, as when it is shown.
            // An empty page may leave the buffer without memory, which memchr may not be given.
            const char* nul =
                length == 0 ? nullptr : static_cast<const char*>(std::memchr(m_buffer.data(), 0, length));
            const std::string_view text(m_buffer.data(),
                                        nul ? static_cast<std::size_t>(nul - m_buffer.data()) : length);
            const std::size_t at = MbsStr(text, req->strText, static_cast<std::size_t>(std::max(0, req->nEnd)));
            if (at != kMbsNpos) {
                req->nStart = static_cast<int>(at);
                req->nEnd = static_cast<int>(at + req->strText.size());
                return 1;
            }
            req->nStart = -1;
        }
        // Every other file is searched from its beginning.
        req->nEnd = 0;
        if (++req->nKind == 2) {
            req->nKind = 0;
            return 0;
        }
    }
}

int SearchIndex::Search(SearchRequest* req) {
    if (!req->bJumpOnly && req->strText.empty()) return 0;
    if (g_bIndexStale || g_bIndexUnwatched || !m_bBuilt) Rebuild();
    int i = 0;
    if (req->bRestart) {
        req->nKind = 0;
        req->nEnd = 0;
        req->nStart = 0;
        i = req->bForward ? 0 : m_nIndexCount - 1;
    } else {
        i = FindStartIndex(req);
    }
    if (i < 0) return 0;
    const int step = req->bForward ? 1 : -1;
    m_nAheadStep = step;
    m_nAheadDepth = m_bAlwaysAhead ? 2 : 0;
    int found = 0;
    for (; i >= 0 && i < m_nIndexCount && !found; i += step) found = SearchDay(i, req);
    // Files opened ahead are not kept from one search to the next: they could be old by then.
    m_ahead.Clear();
    m_nAheadStep = 0;
    m_nAheadDepth = 0;
    return found;
}

void SearchIndex::ReadAhead(int nItem, int nKind) {
    if (m_ahead.Pending() == 0) {
        m_nAheadItem = nItem;
        m_nAheadKind = nKind;
    }
    // The queue grows as the search goes on, so that a hit near the start opens few files
    // for nothing.
    while (m_ahead.Pending() < m_nAheadDepth && m_nAheadItem >= 0 && m_nAheadItem < m_nIndexCount) {
        m_ahead.Ahead(std::string(m_index[static_cast<std::size_t>(m_nAheadItem)])
                          .append(1, '.')
                          .append(PaneExtension(m_nAheadKind)));
        if (++m_nAheadKind == 2) {
            m_nAheadKind = 0;
            m_nAheadItem += m_nAheadStep;
        }
    }
    m_nAheadDepth = std::min(kReadAheadFiles, m_nAheadDepth * 2);
}
