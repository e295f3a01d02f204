#include "diary/calendar/HolidayFileCache.h"

#include <algorithm>

IoStatus HolidayFileCache::Read(const std::string& path, std::string* text) {
    auto kept = std::find_if(m_files.begin(), m_files.end(), [&](const File& f) { return f.path == path; });
    FileChangeMark mark;
    const bool marked = GetFileChangeMark(path, &mark).ok();
    if (kept != m_files.end()) {
        if (marked && kept->mark == mark) {
            *text = kept->text;
            return IoStatus::Success();
        }
        m_files.erase(kept);
    }
    // The mark is taken before the read: a change during the read gives another one.
    const long long before = m_now();
    ++m_nFileReads;
    const IoStatus status = ReadWholeFile(path, text);
    if (status.ok() && marked && text->size() <= kMaxBytes && before - mark.changeNs > kSettledNs) {
        if (m_files.size() == kMaxFiles) m_files.erase(m_files.begin());
        m_files.push_back({path, mark, *text});
    }
    return status;
}
