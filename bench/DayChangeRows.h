#pragma once

// For the day-change benchmarks: the generated 30-year data folder as the working directory,
// the three days of the rows for each of its days with their page paths, and the page core's
// day change (six pages loaded). Header only.

#include "testing/TestDir.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageDocument.h"
#include "diary/pages/PageFile.h"
#include "diary/pages/PaneKind.h"
#include "tools/datagen/DataGenerator.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

constexpr int kBenchYears = 30;
constexpr int kBenchFirstYear = 1995;

// The three days of the rows for one selected day, and their paths.
struct DayRows {
    std::array<CalDate, 3> days;
    std::array<std::string, 6> paths;  // kind * 3 + row
};

// Every selected day of the folder's years from 2 January of the first, in date order.
inline std::vector<DayRows> MakeDayRows() {
    std::vector<DayRows> all;
    CalDate day;
    day.Set(kBenchFirstYear, 1, 2);
    while (day.year < kBenchFirstYear + kBenchYears) {
        DayRows rows;
        rows.days[0].Shift(0, 0, -1, &day);
        rows.days[1] = day;
        rows.days[2].Shift(0, 0, 1, &day);
        for (int kind = 0; kind < 2; ++kind) {
            for (int row = 0; row < 3; ++row) {
                rows.paths[kind * 3 + row] = PagePath(rows.days[row], PaneExtension(kind));
            }
        }
        all.push_back(rows);
        day.Shift(0, 0, 1, nullptr);
    }
    return all;
}

// The page core's day change: the six pages of the rows loaded and decoded, as both page views
// do (into one buffer here, where the views decode into their edits' strings).
inline void LoadSix(std::array<PageDocument, 6>& docs, const DayRows& rows) {
    static std::u16string text;
    const PageDocument::TextRoom room = [](std::size_t units) {
        if (text.size() < units) text.resize(units);
        return text.data();
    };
    for (int kind = 0; kind < 2; ++kind) {
        for (int row = 0; row < 3; ++row) {
            docs[kind * 3 + row].LoadPage(rows.days[row], PaneExtension(kind), room);
            benchmark::DoNotOptimize(text.data());
        }
    }
}

// Generates the folder into <dir>/data and makes it the working directory.
inline bool EnterGeneratedFolder(const TestDir& dir) {
    DataGenOptions options;
    options.folder = dir / "data";
    options.years = kBenchYears;
    options.firstYear = kBenchFirstYear;
    DataGenStats stats;
    IoStatus status = GenerateDataFolder(options, &stats);
    if (!status.ok() || ::chdir(options.folder.c_str()) != 0) {
        std::fprintf(stderr, "data folder: %s\n", status.Message().c_str());
        return false;
    }
    std::printf("generated %d years: %zu pages, %zu bytes\n", kBenchYears, stats.pages, stats.bytes);
    return true;
}
