#include "diary/pages/PageFile.h"

#include "common/platform/FileSystem.h"

#include <cstdio>

int g_bIndexStale = 1;

std::string PagePath(const CalDate& day, const char* ext) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d.", day.year, day.month, day.DayNumber());
    return std::string(buf) + ext;
}

IoStatus ReadPageFile(const std::string& path, std::string* text, std::size_t* nulAt) {
    IoStatus status = ReadWholeFile(path, text);
    if (!status.ok()) {
        text->clear();
        *nulAt = std::string::npos;
        return status;
    }
    *nulAt = text->find('\0');
    if (*nulAt != std::string::npos) {
        text->resize(*nulAt);
    }
    return status;
}

IoStatus WritePageFile(const std::string& path, std::string_view bytes) {
    g_bIndexStale = 1;
    for (std::size_t folderLength : {std::size_t{4}, std::size_t{7}}) {
        IoStatus status = CreateFolder(path.substr(0, folderLength));
        if (!status.ok()) {
            return status;
        }
    }
    return ReplaceFileAtomically(path, bytes);
}
