#pragma once

#include "common/platform/IoStatus.h"
#include "diary/print/CSheetPainter.h"
#include "diary/print/PrintRequest.h"

#include <string>

// Writes a range of the diary as a PDF without a printer: the IPA fonts of the window are
// embedded and the text stays text. The file is written beside `path` under a temporary name
// and renamed over it when complete, so a cancelled or failed export leaves `path` as it was;
// a file this user may not write, or anything but a regular file, is refused before anything
// is written.
class CPdfExport {
public:
    struct Result {
        IoStatus status;
        bool cancelled = false;
        int sheets = 0;
    };
    static Result Write(const std::string& path, const PrintRequest& request,
                        const CSheetPainter::Progress& progress = {});
};
