#pragma once

// For the search benchmarks: the page files of the data folder (the working directory) in the
// search's forward order, by day and plans before diary, found by walking the folders as a
// plain program would (year folders of four digits, months 01..12, days 01..31). Header only.

#include <dirent.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace bench_paths {

inline bool IsDigits(std::string_view name, std::size_t n) {
    return name.size() == n && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

inline bool InRange(std::string_view digits, int low, int high) {
    const int value = (digits[0] - '0') * 10 + (digits[1] - '0');
    return value >= low && value <= high;
}

// The names in a folder that `keep` accepts, sorted.
inline std::vector<std::string> SortedNames(const std::string& folder, bool (*keep)(std::string_view)) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (keep(e->d_name)) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace bench_paths

inline std::vector<std::string> PagePaths() {
    using namespace bench_paths;
    std::vector<std::string> paths;
    for (const std::string& y : SortedNames(".", [](std::string_view n) { return IsDigits(n, 4); }))
        for (const std::string& m :
             SortedNames(y, [](std::string_view n) { return IsDigits(n, 2) && InRange(n, 1, 12); }))
            for (const std::string& d : SortedNames(y + "/" + m, [](std::string_view n) {
                     return n.size() == 6 && IsDigits(n.substr(0, 2), 2) && InRange(n, 1, 31) &&
                            (n.substr(2) == ".pla" || n.substr(2) == ".dia");
                 }))
                paths.push_back(y + "/" + m + "/" + d);
    // "dd.dia" sorts before "dd.pla": the plans go first.
    for (std::size_t i = 0; i + 1 < paths.size(); ++i)
        if (paths[i].compare(0, paths[i].size() - 3, paths[i + 1], 0, paths[i + 1].size() - 3) == 0)
            std::swap(paths[i], paths[i + 1]), ++i;
    return paths;
}
