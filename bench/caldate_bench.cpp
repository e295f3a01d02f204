// Shift by one day through every day of the years 1 to 9999, against a floor that walks a
// plain year/month/day triple with the same branch shape, and the allocations made meanwhile.
#include "diary/calendar/CalDate.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_allocations{0};

}  // namespace

// GCC sees the malloc of operator new and the free of operator delete inlined into library code
// and takes them for a mismatch; they are a matched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds per step of the floor, measured first in the same run.
double g_floorNsPerStep = 0;

struct Walk {
    std::uint64_t steps = 0;
    std::uint64_t allocations = 0;
    Clock::duration elapsed{};
};

double NsPerStep(const Walk& walk) {
    return std::chrono::duration<double, std::nano>(walk.elapsed).count() / static_cast<double>(walk.steps);
}

void Report(benchmark::State& state, const Walk& walk) {
    state.counters["steps"] = benchmark::Counter(static_cast<double>(walk.steps), benchmark::Counter::kAvgIterations);
    state.counters["ns_per_step"] = NsPerStep(walk);
    state.counters["allocs_per_step"] = static_cast<double>(walk.allocations) / static_cast<double>(walk.steps);
}

// The floor: the same walk over a plain triple with a fixed length table and a leap test,
// no month facts, no September 1752.
void BM_FloorPlainTriple(benchmark::State& state) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    Walk walk;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        int y = 1, m = 1, d = 1;
        while (y < 10000) {
            benchmark::DoNotOptimize(y);
            const int length = kLengths[m - 1] + (m == 2 && y % 4 == 0);
            if (++d > length) {
                d = 1;
                if (++m > 12) {
                    m = 1;
                    ++y;
                }
            }
            ++walk.steps;
        }
        benchmark::DoNotOptimize(d);
        walk.elapsed += Clock::now() - start;
        walk.allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    Report(state, walk);
    g_floorNsPerStep = NsPerStep(walk);
}
BENCHMARK(BM_FloorPlainTriple)->Unit(benchmark::kMillisecond);

void BM_ShiftOneDayYears1To9999(benchmark::State& state) {
    Walk walk;
    for (auto _ : state) {
        const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        CalDate date;
        date.Set(1, 1, 1);
        while (date.year < 10000) {
            date.Shift(0, 0, 1, nullptr);
            ++walk.steps;
        }
        benchmark::DoNotOptimize(date);
        walk.elapsed += Clock::now() - start;
        walk.allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    Report(state, walk);
    if (g_floorNsPerStep > 0) state.counters["ratio_to_floor"] = NsPerStep(walk) / g_floorNsPerStep;
}
BENCHMARK(BM_ShiftOneDayYears1To9999)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
