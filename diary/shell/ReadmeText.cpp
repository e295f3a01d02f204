#include "diary/shell/ReadmeText.h"

#include "common/platform/Cp932.h"
#include "common/platform/FileSystem.h"

std::string ReadmeText::DefaultPath(const std::string& programDir) {
    return programDir + "/README.TXT";
}

IoStatus ReadmeText::Load(const std::string& path) {
    std::string bytes;
    if (IoStatus read = ReadWholeFile(path, &bytes); !read.ok()) return read;
    m_text = Decode(bytes);
    return IoStatus::Success();
}

std::u16string ReadmeText::Decode(std::string_view bytes) {
    std::u16string decoded(bytes.size(), u'\0');
    decoded.resize(DecodeCp932Replacing(bytes, decoded.data()));
    std::u16string text;
    text.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == u'\r') {
            text += u'\n';
            if (i + 1 < decoded.size() && decoded[i + 1] == u'\n') ++i;
        } else {
            text += decoded[i];
        }
    }
    return text;
}
