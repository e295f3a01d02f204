#include "diary/pages/PageDocument.h"

#include "diary/pages/PageFile.h"

#include <cerrno>

bool PageDocument::LoadPage(const CalDate& day, const char* ext) {
    m_day = day;
    m_strPath = PagePath(day, ext);
    m_bFileExisted = false;
    std::size_t length = 0;
    IoStatus status = ReadPageFileInto(m_strPath, &m_readBuffer, &length);
    if (status.ok()) {
        m_bFileExisted = true;
        m_text.SetFileBytes(std::string_view(m_readBuffer.data(), length));
        return true;
    }
    if (status.code == ENOENT || status.code == ENOTDIR) {
        m_text.SetNew();
        return false;
    }
    // Something is there that could not be read: an edit must not replace it unseen.
    m_text.SetUnreadable(status.Message());
    return true;
}

void PageDocument::Clear() {
    m_strPath.clear();
    m_day = CalDate();
    m_bFileExisted = false;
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
        m_text.SetFileBytes(bytes);
    }
    return status;
}

std::size_t PageDocument::CharFromByte(std::u16string_view editText, std::size_t byteOffset) const {
    if (editText == m_text.EditText()) {
        return m_text.CharFromByte(byteOffset);
    }
    return m_text.CharFromByte(editText, byteOffset);
}

std::size_t PageDocument::ByteFromChar(std::u16string_view editText, std::size_t charPos) const {
    if (editText == m_text.EditText()) {
        return m_text.ByteFromChar(charPos);
    }
    return m_text.ByteFromChar(editText, charPos);
}
