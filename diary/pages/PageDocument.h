#pragma once

#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageText.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One page as a page edit holds it: the file of the day it shows, the text as loaded, and the
// conversions between the file's bytes and the edit's text. The edit keeps the modification
// flag (only the user's editing sets it) and asks this class to load and to save.
class PageDocument {
public:
    // Shows `day`'s page of the kind with extension `ext`. Reading creates nothing. Returns
    // whether a file was there (and DisplayText() is its text); without one the page is new
    // and empty. A file that cannot be read, is not code page 932 or holds a NUL is shown
    // read-only (see PageText).
    bool LoadPage(const CalDate& day, const char* ext);
    // Shows no day: nothing is written until the next load.
    void Clear();

    // Writes the edit's text to the file of the day shown. The caller asks only for a page
    // the user changed. A page that shows no day is never written (success, nothing done);
    // a read-only page is refused. On success the written bytes become the loaded text.
    [[nodiscard]] IoStatus SavePage(std::u16string_view editText);

    bool HasDay() const { return !m_strPath.empty(); }
    bool FileExisted() const { return m_bFileExisted; }
    const std::string& path() const { return m_strPath; }
    const CalDate& day() const { return m_day; }
    bool IsReadOnly() const { return m_text.IsReadOnly(); }
    const std::string& ReadOnlyReason() const { return m_text.ReadOnlyReason(); }
    const std::u16string& DisplayText() const { return m_text.EditText(); }
    const PageText& text() const { return m_text; }

    // Byte offsets in the page's text to and from character positions of the edit's text.
    std::size_t CharFromByte(std::u16string_view editText, std::size_t byteOffset) const;
    std::size_t ByteFromChar(std::u16string_view editText, std::size_t charPos) const;

private:
    std::string m_strPath;
    CalDate m_day;
    bool m_bFileExisted = false;
    PageText m_text;
    std::vector<char> m_readBuffer;  // kept between loads to spare allocations
};
