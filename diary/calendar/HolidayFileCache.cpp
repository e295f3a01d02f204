#include "diary/calendar/HolidayFileCache.h"

#include <algorithm>
#include <cerrno>

IoStatus HolidayFileCache::Read(const std::string& path, std::string* text) {
    auto kept = std::find_if(m_files.begin(), m_files.end(), [&](const File& f) { return f.path == path; });
    FileChangeMark mark;
    const IoStatus marked = GetFileChangeMark(path, &mark);
    if (kept != m_files.end()) {
        // Most months have no file: one that was missing and still is is not opened again.
        if (kept->missing.has_value() && marked.code == ENOENT) {
            text->clear();
            return *kept->missing;
        }
        if (!kept->missing.has_value() && marked.ok() && kept->mark == mark) {
            *text = kept->text;
            return IoStatus::Success();
        }
        m_files.erase(kept);
    }
    // The mark is taken before the read: a change during the read gives another one.
    const long long before = m_now();
    ++m_nFileReads;
    const IoStatus status = ReadWholeFile(path, text);
    const bool keep = status.ok() ? marked.ok() && text->size() <= kMaxBytes && before - mark.changeNs > kSettledNs
                                  : marked.code == ENOENT && status.code == ENOENT;
    if (keep) {
        if (m_files.size() == kMaxFiles) m_files.erase(m_files.begin());
        if (status.ok()) {
            m_files.push_back({path, mark, *text, std::nullopt});
        } else {
            m_files.push_back({path, mark, std::string(), status});
        }
    }
    return status;
}
