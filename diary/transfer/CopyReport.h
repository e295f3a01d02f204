#pragma once

#include "common/platform/IoStatus.h"

#include <cstddef>
#include <string>
#include <vector>

// What a copy of the data tree did.
struct CopyReport {
    std::size_t nCopied = 0;      // files copied (new or replaced)
    std::size_t nSkipped = 0;     // files that were their own destination (another path to them), left as they were
    std::size_t nFailed = 0;      // files that could not be copied (their destinations are as they were)
    std::size_t nNotReached = 0;  // files left when the copy was cancelled
    bool bCancelled = false;
    // Each failure with its reason: a file, or a folder that could not be read or made (whose
    // files are then not counted, or counted in nFailed without a line of their own).
    std::vector<IoStatus> failures;

    bool HasProblems() const { return nFailed > 0 || !failures.empty(); }
};

// How many reasons the report's text lists.
constexpr std::size_t kReportReasons = 5;

// The report shown when a copy ends (UTF-8): what was done, then at most `nMaxReasons` reasons,
// and "ほか N 件" for the rest.
std::string ReportText(const CopyReport& report, bool bImport, std::size_t nMaxReasons = kReportReasons);
// Every reason, one a line.
std::string ReportReasons(const CopyReport& report);
