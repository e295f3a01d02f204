#include "diary/pages/PageMerge.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace {

struct Line {
    std::string_view text;  // without its line end
    std::string_view end;   // "\r\n", "\n", "\r" or "" for a last line without one
    std::size_t hash = 0;
};

bool SameText(const Line& a, const Line& b) {
    return a.hash == b.hash && a.text == b.text;
}

// CR and LF never occur inside a double-byte character of code page 932, so each ends a line.
std::vector<Line> SplitLines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t e = i;
        while (e < bytes.size() && bytes[e] != '\r' && bytes[e] != '\n') ++e;
        std::size_t next = e;
        if (e < bytes.size()) next = bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n' ? e + 2 : e + 1;
        Line line{bytes.substr(i, e - i), bytes.substr(e, next - e)};
        line.hash = std::hash<std::string_view>{}(line.text);
        lines.push_back(line);
        i = next;
    }
    return lines;
}

// Above this many cells the middle of two texts (what is left between their common start and
// end) is not compared line by line: all of it counts as changed, which keeps every line.
constexpr std::size_t kMaxCompareCells = 4u * 1024 * 1024;

// For each line of `a`, the line of `b` it is matched with in a longest common subsequence of
// lines, or -1.
std::vector<int> MatchLines(const std::vector<Line>& a, const std::vector<Line>& b) {
    std::vector<int> match(a.size(), -1);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && SameText(a[head], b[head])) {
        match[head] = static_cast<int>(head);
        ++head;
    }
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           SameText(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
        match[a.size() - 1 - tail] = static_cast<int>(b.size() - 1 - tail);
        ++tail;
    }
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;
    if (n == 0 || m == 0 || n * m > kMaxCompareCells) {
        return match;
    }
    // lengths[i][j]: the longest common subsequence of a[head+i..] and b[head+j..] in the middle.
    std::vector<std::uint32_t> lengths((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            lengths[at(i, j)] = SameText(a[head + i], b[head + j])
                                    ? lengths[at(i + 1, j + 1)] + 1
                                    : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n && j < m) {
        if (SameText(a[head + i], b[head + j])) {
            match[head + i] = static_cast<int>(head + j);
            ++i;
            ++j;
        } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
            ++i;
        } else {
            ++j;
        }
    }
    return match;
}

// Lines [bs, be) of the base replaced by lines [os, oe) of one side.
struct Hunk {
    int bs = 0;
    int be = 0;
    int os = 0;
    int oe = 0;
    int side = 0;  // 0 mine, 1 theirs
};

void CollectHunks(const std::vector<int>& match, int sideLines, int side, std::vector<Hunk>* out) {
    int b = 0;
    int o = 0;
    const int baseLines = static_cast<int>(match.size());
    for (int i = 0; i <= baseLines; ++i) {
        if (i < baseLines && match[i] < 0) continue;
        const int oNext = i < baseLines ? match[i] : sideLines;
        if (b < i || o < oNext) out->push_back({b, i, o, oNext, side});
        b = i + 1;
        o = oNext + 1;
    }
}

// Puts lines one after another; a line without a line end that gets a follower is given one.
class LineWriter {
public:
    explicit LineWriter(std::string_view lineEnd) : m_lineEnd(lineEnd) {}

    void Put(const Line& line) {
        if (m_bOpen) m_out.append(m_lineEnd);
        m_out.append(line.text);
        m_out.append(line.end);
        m_bOpen = line.end.empty();
    }
    std::string Take() { return std::move(m_out); }

private:
    std::string_view m_lineEnd;
    std::string m_out;
    bool m_bOpen = false;
};

std::string_view FirstLineEnd(std::initializer_list<const std::vector<Line>*> texts) {
    for (const auto* lines : texts) {
        for (const Line& line : *lines) {
            if (!line.end.empty()) return line.end;
        }
    }
    return "\r\n";
}

bool SameLines(const std::vector<const Line*>& a, const std::vector<const Line*>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Line* x, const Line* y) { return SameText(*x, *y); });
}

}  // namespace

PageMergeResult MergePageLines(std::string_view baseBytes, std::string_view mineBytes, std::string_view theirsBytes) {
    const std::vector<Line> base = SplitLines(baseBytes);
    const std::vector<Line> side[2] = {SplitLines(mineBytes), SplitLines(theirsBytes)};
    const std::vector<int> match[2] = {MatchLines(base, side[0]), MatchLines(base, side[1])};

    std::vector<Hunk> hunks;
    for (int s = 0; s < 2; ++s) CollectHunks(match[s], static_cast<int>(side[s].size()), s, &hunks);
    std::sort(hunks.begin(), hunks.end(), [](const Hunk& x, const Hunk& y) {
        return std::tie(x.bs, x.be, x.side) < std::tie(y.bs, y.be, y.side);
    });

    PageMergeResult result;
    LineWriter out(FirstLineEnd({&side[1], &side[0], &base}));
    // A base line outside every hunk is in both sides; theirs is what the file holds now.
    const auto putBase = [&](int from, int to) {
        for (int k = from; k < to; ++k) out.Put(side[1][match[1][k]]);
    };
    // One side's version of base lines [gs, ge), given its hunks there in order.
    const auto version = [&](int s, int gs, int ge, const std::vector<Hunk>& group) {
        std::vector<const Line*> lines;
        int k = gs;
        for (const Hunk& h : group) {
            if (h.side != s) continue;
            for (; k < h.bs; ++k) lines.push_back(&side[s][match[s][k]]);
            for (int o = h.os; o < h.oe; ++o) lines.push_back(&side[s][o]);
            k = h.be;
        }
        for (; k < ge; ++k) lines.push_back(&side[s][match[s][k]]);
        return lines;
    };

    int pos = 0;
    for (std::size_t h = 0; h < hunks.size();) {
        // Hunks that overlap in the base, or insertions of both sides at one place, are one
        // place changed; an insertion just before or after a change of the other side is not.
        const int gs = hunks[h].bs;
        int ge = hunks[h].be;
        std::vector<Hunk> group{hunks[h]};
        for (++h; h < hunks.size(); ++h) {
            const Hunk& next = hunks[h];
            const bool bothInsert = next.bs == next.be && gs == ge && next.bs == gs;
            if (next.bs >= ge && !bothInsert) break;
            ge = std::max(ge, next.be);
            group.push_back(next);
        }
        putBase(pos, gs);
        pos = ge;
        const bool mineChanged = std::any_of(group.begin(), group.end(), [](const Hunk& x) { return x.side == 0; });
        const bool theirsChanged = std::any_of(group.begin(), group.end(), [](const Hunk& x) { return x.side == 1; });
        const std::vector<const Line*> theirs = version(1, gs, ge, group);
        if (!mineChanged || !theirsChanged) {
            for (const Line* line : mineChanged ? version(0, gs, ge, group) : theirs) out.Put(*line);
            continue;
        }
        const std::vector<const Line*> mine = version(0, gs, ge, group);
        for (const Line* line : theirs) out.Put(*line);
        if (!SameLines(mine, theirs)) {
            result.bothChanged = true;
            for (const Line* line : mine) out.Put(*line);
        }
    }
    putBase(pos, static_cast<int>(base.size()));
    result.bytes = out.Take();
    return result;
}

PageMergeResult MergeConflictCopy(std::string_view pageBytes, std::string_view copyBytes) {
    const std::vector<Line> page = SplitLines(pageBytes);
    const std::vector<Line> copy = SplitLines(copyBytes);
    const std::vector<int> match = MatchLines(page, copy);
    // A line the page has elsewhere (moved there) is not added again; empty lines come along
    // only with lines that are added.
    std::unordered_set<std::string_view> pageTexts;
    for (const Line& line : page) pageTexts.insert(line.text);

    PageMergeResult result;
    LineWriter out(FirstLineEnd({&page, &copy}));
    int c = 0;
    const auto addFromCopy = [&](int to) {
        const auto isNew = [&](const Line& line) { return !line.text.empty() && pageTexts.count(line.text) == 0; };
        if (std::none_of(copy.begin() + c, copy.begin() + to, isNew)) {
            c = to;
            return;
        }
        for (; c < to; ++c) {
            if (isNew(copy[c]) || copy[c].text.empty()) out.Put(copy[c]);
        }
        result.bothChanged = true;
    };
    for (std::size_t p = 0; p < page.size(); ++p) {
        if (match[p] >= 0) {
            addFromCopy(match[p]);
            c = match[p] + 1;
        }
        out.Put(page[p]);
    }
    addFromCopy(static_cast<int>(copy.size()));
    result.bytes = out.Take();
    return result;
}
