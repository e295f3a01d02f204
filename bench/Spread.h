#pragma once

// For the benchmarks: the spread of a set of figures, and the "--name=value" options. Header only.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// The middle figure; of an even count, the mean of the two middle ones.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Spread {
    double min, median, max;
};

inline Spread SpreadOf(const std::vector<double>& values) {
    return {*std::min_element(values.begin(), values.end()), Median(values),
            *std::max_element(values.begin(), values.end())};
}

// The text after "--name=" among the arguments, or nullptr.
inline const char* TextOption(int argc, char** argv, const char* name) {
    const std::size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    return nullptr;
}

inline long Option(int argc, char** argv, const char* name, long fallback) {
    const char* text = TextOption(argc, argv, name);
    return text ? std::strtol(text, nullptr, 10) : fallback;
}
