/*
 * Loads a whole readme file and keeps its decoded text for display.
 */
#include "diary/shell/ReadmeText.h"

#include "common/platform/FileSystem.h"
#include "diary/pages/PageText.h"

std::string ReadmeText::DefaultPath(const std::string& programDir) {
    return programDir + "/README.TXT";
}

IoStatus ReadmeText::Load(const std::string& path) {
    std::string bytes;
    if (IoStatus read = ReadWholeFile(path, &bytes); !read.ok()) return read;
    // Reached only after a good read, so a failed Load leaves the earlier text.
    m_text = Decode(bytes);
    return IoStatus::Success();
}

std::u16string ReadmeText::Decode(std::string_view bytes) {
    return DecodeFoldingLineEnds(bytes);
}
