/*
 * Loads one day's page, tells whether its file has changed since, and merges edited text with what
 * was written there meanwhile. Read remembers the file's stamp and a hash of its bytes; SavePage
 * encodes the edit, lets MergeWithFile combine it with a file that has changed, writes the result,
 * and takes the written bytes and stamp as the new state to compare with. A failed save leaves
 * that state as it was, so it can be tried again against the same base.
 */
#include "diary/pages/PageDocument.h"

#include "diary/pages/PageFile.h"
#include "diary/pages/PageMerge.h"
#include "diary/pages/PaneKind.h"

#include <cerrno>
#include <functional>

namespace {

bool IsNoFile(const IoStatus& status) {
    return status.code == ENOENT || status.code == ENOTDIR;
}

std::size_t HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

}  // namespace

bool PageDocument::LoadPage(const CalDate& day, const char* ext, const TextRoom& room) {
    m_day = day;
    m_nKind = std::string_view(ext) == PaneExtension(KindDiary) ? KindDiary : KindPlans;
    m_strPath = PagePath(day, ext);
    return Read(room);
}

bool PageDocument::Reload(const TextRoom& room) {
    return HasDay() && Read(room);
}

void PageDocument::KeepLoaded(std::string bytes, char16_t* out) {
    // The hash has to be taken before the bytes are moved away.
    m_nLoadedHash = HashOf(bytes);
    m_text.SetFileBytes(std::move(bytes), out);
}

bool PageDocument::Read(const TextRoom& room) {
    m_bFileExisted = false;
    m_bHasStamp = false;
    m_nLoadedHash = 0;
    std::string bytes;
    IoStatus status = ReadPageBytes(m_strPath, &bytes, &m_stamp);
    if (status.ok()) {
        m_bFileExisted = true;
        m_bHasStamp = true;
        char16_t* out = room && !bytes.empty() ? room(bytes.size()) : nullptr;
        KeepLoaded(std::move(bytes), out);
        return true;
    }
    // False tells the caller that there is no file yet; a file that cannot be read still returns
    // true, with the text marked unreadable.
    if (IsNoFile(status)) {
        m_text.SetNew();
        return false;
    }
    // Something is there that could not be read: an edit must not replace it unseen.
    m_bHasStamp = GetFileStamp(m_strPath, &m_stamp).ok();
    m_text.SetUnreadable(status.Explanation());
    return true;
}

std::string PageDocument::ReadOnlyNote() const {
    if (!IsReadOnly()) return {};
    return PageTitle(m_day.year, m_day.month, m_day.DayNumber(), m_nKind) + "は、" + m_text.ReadOnlyReason();
}

void PageDocument::Clear() {
    m_strPath.clear();
    m_day = CalDate();
    // The loaded hash may stay, since MergeWithFile looks at it only while this flag is true.
    m_bFileExisted = false;
    m_bHasStamp = false;
    m_text.SetNew();
}

bool PageDocument::FileChangedOnDisk() const {
    if (!HasDay()) {
        return false;
    }
    FileStamp now;
    // Having no stamp now is a change only if there was one before; a new page still without a
    // file is unchanged.
    if (!GetFileStamp(m_strPath, &now).ok()) {
        return m_bHasStamp;
    }
    return !m_bHasStamp || now != m_stamp;
}

// *bytes, the edit's text, becomes what to write when the file changed underneath.
IoStatus PageDocument::MergeWithFile(std::string* bytes) {
    if (!FileChangedOnDisk()) {
        return IoStatus::Success();
    }
    std::string theirs;
    const IoStatus read = ReadPageBytes(m_strPath, &theirs);
    if (IsNoFile(read)) {
        if (m_bHasStamp) m_lastMerge = SaveMerge::Recreated;
        return IoStatus::Success();
    }
    if (!read.ok()) {
        return read;
    }
    const bool keeps = m_text.KeepsBytes();
    // Where the bytes are kept they are compared as well, because equal hashes alone do not prove
    // equal text.
    if (m_bFileExisted && HashOf(theirs) == m_nLoadedHash && (!keeps || theirs == m_text.Bytes())) {
        return IoStatus::Success();  // touched, or written with the same text
    }
    // A large page that keeps no bytes has no base: the file is kept whole and the edit's lines
    // it lacks are added.
    const PageMergeResult merged = !m_bFileExisted ? MergePageLines({}, *bytes, theirs)
                                   : keeps         ? MergePageLines(m_text.Bytes(), *bytes, theirs)
                                                   : MergeConflictCopy(theirs, *bytes);
    m_lastMerge = merged.bothChanged ? SaveMerge::BothKept : SaveMerge::Merged;
    *bytes = merged.bytes;
    return IoStatus::Success();
}

IoStatus PageDocument::SavePage(std::u16string_view editText) {
    m_lastMerge = SaveMerge::None;
    if (!HasDay()) {
        return IoStatus::Success();
    }
    if (IsReadOnly()) {
        return IoStatus::Failure(EPERM, "write read-only page", m_strPath);
    }
    std::string bytes;
    // Encoding comes before any look at the disk, so text that cannot be encoded leaves the file
    // untouched.
    if (!m_text.BytesFromEditText(editText, &bytes)) {
        return IoStatus::Failure(EILSEQ, "encode", m_strPath);
    }
    if (IoStatus status = MergeWithFile(&bytes); !status.ok()) {
        m_lastMerge = SaveMerge::None;
        return status;
    }
    FileStamp written;
    IoStatus status = WritePageFile(m_strPath, bytes, &written);
    if (status.ok()) {
        m_bFileExisted = true;
        m_bHasStamp = true;
        // Keeping the stamp of this very write stops the next FileChangedOnDisk from taking it for
        // a change made elsewhere.
        m_stamp = written;
        KeepLoaded(std::move(bytes), nullptr);
    } else {
        m_lastMerge = SaveMerge::None;
    }
    return status;
}
