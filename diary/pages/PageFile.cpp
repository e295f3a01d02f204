/*
 * Names a day's page file, reads and writes its bytes, and builds the page's title. PagePath sets
 * the layout that WritePageFile relies on when it cuts the folders out of the path. Reading leaves
 * the index flag alone; writing raises it.
 */
#include "diary/pages/PageFile.h"

#include "common/platform/FileSystem.h"
#include "diary/pages/PaneKind.h"

int g_bIndexStale = 1;
int g_bIndexUnwatched = 0;

namespace {

// At least `width` digits, more for a number that needs them (as "%0*d" for n >= 0).
void AppendDigits(std::string* out, int n, int width) {
    // The sign uses up one place of the width: -5 at width 4 gives "-005".
    if (n < 0) {
        *out += '-';
        n = -n;
        --width;
    }
    char digits[12];
    int count = 0;
    do {
        // Digits come out lowest first, so they are stored and then copied backwards.
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = count; i < width; ++i) {
        *out += '0';
    }
    while (count > 0) {
        *out += digits[--count];
    }
}

}  // namespace

std::string PagePath(const CalDate& day, const char* ext) {
    std::string path;
    path.reserve(16);
    AppendDigits(&path, day.year, 4);
    path += '/';
    AppendDigits(&path, day.month, 2);
    path += '/';
    AppendDigits(&path, day.DayNumber(), 2);
    path += '.';
    path += ext;
    return path;
}

IoStatus ReadPageBytes(const std::string& path, std::string* bytes, FileStamp* stamp) {
    return ReadWholeFile(path, bytes, stamp);
}

IoStatus ReadPageFile(const std::string& path, std::string* text, std::size_t* nulAt) {
    *nulAt = std::string::npos;
    IoStatus status = ReadPageBytes(path, text);
    if (!status.ok()) {
        return status;
    }
    *nulAt = text->find('\0');
    if (*nulAt != std::string::npos) {
        text->resize(*nulAt);
    }
    return status;
}

IoStatus WritePageFile(const std::string& path, std::string_view bytes, FileStamp* written) {
    // Raised before the first step that can fail, so a save that stops halfway still counts.
    g_bIndexStale = 1;
    // For "2001/02/05.pla" these lengths give "2001" and "2001/02", parent first.
    for (std::size_t folderLength : {std::size_t{4}, std::size_t{7}}) {
        IoStatus status = CreateFolder(path.substr(0, folderLength));
        if (!status.ok()) {
            return status;
        }
    }
    return ReplaceFileAtomically(path, bytes, written);
}

std::string PageTitle(int year, int month, int dayNumber, int kind) {
    std::string label = PaneLabel(kind);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(dayNumber) + "日の" + label;
}
