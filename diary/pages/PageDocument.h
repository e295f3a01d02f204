#pragma once

#include "common/platform/FileSystem.h"
#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageText.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// One page as a page edit holds it: the file of the day it shows, the text as loaded, and the
// conversions between the file's bytes and the edit's text. The edit keeps the modification
// flag (only the user's editing sets it) and asks this class to load and to save.
class PageDocument {
public:
    // Where a loaded page's text is decoded to: room for at least `units` UTF-16 units, in the
    // edit's own buffer, so that the text is decoded once and not copied on its way.
    using TextRoom = std::function<char16_t*(std::size_t units)>;

    // Shows `day`'s page of the kind with extension `ext`. Reading creates nothing. Returns
    // whether a file was there; its text (EditLength() units) is then decoded into the room
    // given, if any. Without a file the page is new and empty. A file that cannot be read, is
    // not code page 932 or holds a NUL is shown read-only (see PageText).
    bool LoadPage(const CalDate& day, const char* ext, const TextRoom& room = {});
    // Reads the file of the day shown again, as LoadPage does; false when no day is shown.
    bool Reload(const TextRoom& room = {});
    // Shows no day: nothing is written until the next load.
    void Clear();

    // Writes the edit's text to the file of the day shown. The caller asks only for a page
    // the user changed. A page that shows no day is never written (success, nothing done);
    // a read-only page is refused. On success the written bytes become the loaded text.
    //
    // When the file changed since it was loaded or last saved (another device wrote it), the
    // edit's text is merged with it by lines (MergePageLines, with the page as loaded as the
    // base) and the merge is written: what LastSaveMerge() then says, and the loaded text
    // differs from the edit's. A file deleted elsewhere is written again with the edit's text;
    // anything but a regular file there now fails as its read does.
    [[nodiscard]] IoStatus SavePage(std::u16string_view editText);

    enum class SaveMerge : unsigned char {
        None,       // the file was as loaded: the edit's text was written
        Merged,     // changes of both sides merged, each in its place
        BothKept,   // both changed the same lines: both versions kept, theirs first
        Recreated,  // the file had been deleted elsewhere; the edit's text was written
    };
    SaveMerge LastSaveMerge() const { return m_lastMerge; }

    // Whether the file of the day shown is no longer the one loaded or last saved: written or
    // replaced elsewhere, deleted, or come where there was none.
    bool FileChangedOnDisk() const;

    bool HasDay() const { return !m_strPath.empty(); }
    bool FileExisted() const { return m_bFileExisted; }
    // The file as it was loaded or last saved: whether one was there, and its stamp then.
    bool HasStamp() const { return m_bHasStamp; }
    const FileStamp& stamp() const { return m_stamp; }
    const std::string& path() const { return m_strPath; }
    const CalDate& day() const { return m_day; }
    bool IsReadOnly() const { return m_text.IsReadOnly(); }
    const std::string& ReadOnlyReason() const { return m_text.ReadOnlyReason(); }
    // The status-bar note of a read-only page, naming its day and kind: "2001年3月15日の予定は、…".
    std::string ReadOnlyNote() const;
    std::size_t EditLength() const { return m_text.EditLength(); }
    const PageText& text() const { return m_text; }

private:
    bool Read(const TextRoom& room);
    void KeepLoaded(std::string bytes, char16_t* out);
    IoStatus MergeWithFile(std::string* bytes);

    std::string m_strPath;
    CalDate m_day;
    int m_nKind = 0;
    bool m_bFileExisted = false;
    PageText m_text;
    // What was loaded or last saved: the file's stamp (when one was there) and a hash of its
    // bytes, for a page that keeps none.
    bool m_bHasStamp = false;
    FileStamp m_stamp;
    std::size_t m_nLoadedHash = 0;
    SaveMerge m_lastMerge = SaveMerge::None;
};
