// vv_datagen <folder> <years> [seed] [firstYear]: writes a generated data folder.
#include "tools/datagen/DataGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Accepts only text that is a number to its last character, so "12x" and "" fail. On overflow
// strtoll returns the limit of long long, which the range check rejects because the callers'
// bounds are narrower. *out is unchanged on failure.
bool ParseNumber(const char* text, long long low, long long high, long long* out) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means bad arguments, 1 a failed generation.
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s <folder> <years> [seed] [firstYear]\n", argv[0]);
        return 2;
    }
    DataGenOptions options;
    options.folder = argv[1];
    // These values stand when the optional arguments are omitted.
    long long years = 0, seed = 1, firstYear = options.firstYear;
    // Each argc test runs before its argv element is parsed.
    if (!ParseNumber(argv[2], 1, 9999, &years) || (argc > 3 && !ParseNumber(argv[3], 0, 1LL << 62, &seed)) ||
        (argc > 4 && !ParseNumber(argv[4], 1, 9999, &firstYear))) {
        std::fprintf(stderr, "%s: years 1..9999, seed a number, firstYear 1..9999\n", argv[0]);
        return 2;
    }
    // The ranges checked above make these casts lossless.
    options.years = static_cast<int>(years);
    options.seed = static_cast<std::uint64_t>(seed);
    options.firstYear = static_cast<int>(firstYear);

    DataGenStats stats;
    IoStatus status = GenerateDataFolder(options, &stats);
    if (!status.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], status.Message().c_str());
        return 1;
    }
    std::printf("%zu pages (%zu empty, %zu of 20 KB), %zu holiday files, %zu stray files, %zu bytes\n", stats.pages,
                stats.emptyPages, stats.bigPages, stats.holidayFiles, stats.strayFiles, stats.bytes);
    return 0;
}
