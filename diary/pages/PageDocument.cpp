#include "diary/pages/PageDocument.h"

#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"

#include <cerrno>

bool PageDocument::LoadPage(const CalDate& day, const char* ext, const TextRoom& room) {
    m_day = day;
    m_nKind = std::string_view(ext) == PaneExtension(KindDiary) ? KindDiary : KindPlans;
    m_strPath = PagePath(day, ext);
    return Read(room);
}

bool PageDocument::Reload(const TextRoom& room) {
    return HasDay() && Read(room);
}

bool PageDocument::Read(const TextRoom& room) {
    m_bFileExisted = false;
    // Looked at before the read: a write in between makes the stamp older than the text, so
    // that the file counts as changed since, never the other way round.
    if (!GetFileStamp(m_strPath, &m_stamp).ok()) m_stamp = FileStamp();
    std::string bytes;
    IoStatus status = ReadPageBytes(m_strPath, &bytes);
    if (status.ok()) {
        m_bFileExisted = true;
        char16_t* out = room && !bytes.empty() ? room(bytes.size()) : nullptr;
        m_text.SetFileBytes(std::move(bytes), out);
        return true;
    }
    if (status.code == ENOENT || status.code == ENOTDIR) {
        m_text.SetNew();
        return false;
    }
    // Something is there that could not be read: an edit must not replace it unseen.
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
    m_bFileExisted = false;
    m_stamp = FileStamp();
    m_text.SetNew();
}

IoStatus PageDocument::SavePage(std::u16string_view editText) {
    if (!HasDay()) {
        return IoStatus::Success();
    }
    if (IsReadOnly()) {
        return IoStatus::Failure(EPERM, "write read-only page", m_strPath);
    }
    std::string bytes;
    if (!m_text.BytesFromEditText(editText, &bytes)) {
        return IoStatus::Failure(EILSEQ, "encode", m_strPath);
    }
    IoStatus status = WritePageFile(m_strPath, bytes);
    if (status.ok()) {
        m_bFileExisted = true;
        if (!GetFileStamp(m_strPath, &m_stamp).ok()) m_stamp = FileStamp();
        m_text.SetFileBytes(std::move(bytes));
    }
    return status;
}
