#include "diary/pages/PageText.h"

#include "common/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* LineEndText(LineEnd end) {
    return end == LineEnd::Lf ? "\n" : end == LineEnd::Cr ? "\r" : "\r\n";
}

std::string Bytes(const PageText& page, std::u16string_view edit) {
    std::string out;
    EXPECT_TRUE(page.BytesFromEditText(edit, &out));
    return out;
}

// Bytes of a file, the edit text it shows, and back unchanged.
TEST(PageText, FileBytesShowAsEditTextAndComeBackUnchanged) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string edit;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"three single bytes and a kanji: 5 bytes", "abc\x93\xfa", u"abc日"},
        {"CR LF", "one\r\ntwo\r\n", u"one\ntwo\n"},
        {"LF alone", "one\ntwo\n", u"one\ntwo\n"},
        {"CR alone", "one\rtwo", u"one\ntwo"},
        {"mixed", "a\r\nb\nc\rd\r\n", u"a\nb\nc\nd\n"},
        {"CR before CR LF", "a\r\r\nb", u"a\n\nb"},
        {"no last line end", "\x97\\\x92\xe8\r\n\x89\xef\x8b\x63", u"予定\n会議"},
        {"half-width katakana and yen sign byte", "\xb6\xc0\xb6\xc5 \\100", u"ｶﾀｶﾅ \\100"},
        {"backslash as trail byte", "\x95\\\x8e\xa6", u"表示"},
        {"full-width space and wave dash", "\x81\x40\x81\x60", u"\u3000\uFF5E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageText page;
        page.SetFileBytes(c.bytes);
        EXPECT_FALSE(page.IsReadOnly()) << page.ReadOnlyReason();
        EXPECT_EQ(page.EditText(), c.edit);
        EXPECT_EQ(Bytes(page, page.EditText()), c.bytes);
    }
}

// New and changed lines take the page's most frequent line end.
TEST(PageText, NewLinesTakeTheMostFrequentLineEnd) {
    struct Case {
        const char* name;
        std::string file;  // loaded first
        std::u16string edit;
        std::string written;
    };
    const Case cases[] = {
        {"new page gets CR LF", "", u"a\nb\n", "a\r\nb\r\n"},
        {"one line without line end gets CR LF", "abc", u"abc\nd", "abc\r\nd"},
        {"LF file stays LF", "a\nb\n", u"a\nb\nc\nd", "a\nb\nc\nd"},
        {"CR file stays CR", "a\rb", u"a\rb\nc", "a\rb\rc"},
        {"the majority", "1\n2\r\n3\n", u"1\n2\n3\n4\n5", "1\n2\r\n3\n4\n5"},
        {"a tie goes to CR LF", "1\n2\r\n", u"1\n2\n3\n4", "1\n2\r\n3\r\n4"},
        {"removed lines", "a\r\nb\nc\n", u"a\nc", "a\r\nc"},
        {"everything deleted", "a\r\nb", u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageText page;
        page.SetFileBytes(c.file);
        EXPECT_EQ(Bytes(page, c.edit), c.written);
    }
}

// A line whose text the user did not change keeps its bytes and its own line end wherever it
// now stands; only new or changed lines take the encoder's codes (纊 is ED 40 and FA 5C, ≒ is
// 87 90 and 81 E0; the encoder writes FA 5C and 81 E0) and the most frequent line end.
TEST(PageText, UntouchedLinesKeepTheirBytesAndLineEnds) {
    // x CR LF, 纊 LF, y CR, ≒ CR LF, z: CR LF is the most frequent.
    const std::string page = "x\r\n\xed\x40\ny\r\x87\x90\r\nz";
    struct Case {
        const char* name;
        std::string file;
        std::u16string edit;
        std::string written;
    };
    const Case cases[] = {
        {"Enter at the start before a line with an old code", "x\r\n\xed\x40", u"\nx\n纊", "\r\nx\r\n\xed\x40"},
        {"Enter at the start before differently ended lines", "a\r\nb\nc", u"\na\nb\nc", "\r\na\r\nb\nc"},
        {"unchanged", page, u"x\n纊\ny\n≒\nz", page},
        {"Enter at the start", page, u"\nx\n纊\ny\n≒\nz", "\r\n" + page},
        {"a line inserted", page, u"x\n纊\nnew\ny\n≒\nz", "x\r\n\xed\x40\nnew\r\ny\r\x87\x90\r\nz"},
        {"a typed line of a character with two codes", page, u"x\n纊\n纊\ny\n≒\nz",
         "x\r\n\xed\x40\n\xfa\x5c\r\ny\r\x87\x90\r\nz"},
        {"a line deleted", page, u"x\n纊\n≒\nz", "x\r\n\xed\x40\n\x87\x90\r\nz"},
        {"a line moved to the end", page, u"x\ny\n≒\nz\n纊", "x\r\ny\r\x87\x90\r\nz\r\n\xed\x40"},
        {"two lines swapped", page, u"x\n≒\ny\n纊\nz", "x\r\n\x87\x90\r\ny\r\xed\x40\nz"},
        {"one line edited", page, u"x\n纊\nyy\n≒\nz", "x\r\n\xed\x40\nyy\r\n\x87\x90\r\nz"},
        {"two lines joined", page, u"x\n纊\ny≒\nz", "x\r\n\xed\x40\ny\x81\xe0\r\nz"},
        {"a line added at the end", page, u"x\n纊\ny\n≒\nz\nw", page + "\r\nw"},
        {"the last line deleted", page, u"x\n纊\ny\n≒", "x\r\n\xed\x40\ny\r\x87\x90"},
        {"equal empty lines keep their ends in order", "\n\r\n\rq", u"new\n\n\n\nQ", "new\r\n\n\r\n\rQ"},
        // The walk back over a line end must not take a lone LF for CR LF.
        {"an LF page's second-last line loses its last character", "x\nab\nc", u"x\na\nc", "x\na\nc"},
        {"a CR LF page's second-last line loses its last character", "x\r\nab\r\nc", u"x\na\nc", "x\r\na\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageText text;
        text.SetFileBytes(c.file);
        ASSERT_FALSE(text.IsReadOnly());
        EXPECT_EQ(Bytes(text, c.edit), c.written);
    }
}

// Generated pages of distinct lines (so that which line is which is never in doubt), edited by
// inserting, deleting, moving and changing lines: the written bytes are the kept lines' own
// bytes and line ends, in the edited order, and the new lines encoded.
TEST(PageText, GeneratedLineEditsKeepTheUntouchedLines) {
    const char* const codes[] = {"a", "\x93\xfa", "\xed\x40", "\x87\x90", "\xfa\x5c", "\xb1", " "};
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::uint32_t seed = 4242;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 200; ++round) {
        struct Line {
            std::string bytes;  // the page's bytes of the line, empty for a new line
            std::u16string text;
            int end = -1;  // index into ends, -1 for none
        };
        std::vector<Line> lines;
        const int count = 1 + static_cast<int>(next() % 12);
        std::string file;
        int serial = 0;
        const auto unique = [&] {
            std::string bytes = std::to_string(serial++) + ":";
            for (int k = static_cast<int>(next() % 4); k > 0; --k) bytes += codes[(next() >> 8) % 7];
            return bytes;
        };
        for (int i = 0; i < count; ++i) {
            Line line;
            line.bytes = unique();
            line.end = i + 1 < count ? static_cast<int>((next() >> 4) % 3) : -1;
            file += line.bytes + (line.end >= 0 ? ends[line.end] : "");
            lines.push_back(line);
        }
        PageText page;
        page.SetFileBytes(file);
        ASSERT_FALSE(page.IsReadOnly());
        {
            std::size_t at = 0;
            const std::u16string all = page.EditText();
            for (Line& line : lines) {
                const std::size_t stop = std::min(all.find(u'\n', at), all.size());
                line.text = all.substr(at, stop - at);
                at = stop + 1;
            }
        }
        for (int ops = 1 + static_cast<int>(next() % 4); ops > 0; --ops) {
            const std::size_t at = next() % (lines.size() + 1);
            switch (next() % 4) {
            case 0: {  // a new line
                Line line;
                std::string bytes = unique();
                DecodeCp932(bytes, &line.text);
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
                break;
            }
            case 1:  // a line deleted
                if (lines.size() > 1 && at < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 2:  // a line moved
                if (at < lines.size()) {
                    Line line = lines[at];
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(next() % (lines.size() + 1)), line);
                }
                break;
            default:  // a line changed: it is new
                if (at < lines.size()) {
                    lines[at].text += u'!';
                    lines[at].bytes.clear();
                    lines[at].end = -1;
                }
            }
        }
        std::u16string edit;
        std::string expected;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            edit += line.text;
            std::string encoded;
            ASSERT_TRUE(EncodeCp932(line.text, &encoded));
            expected += line.bytes.empty() ? encoded : line.bytes;
            if (i + 1 < lines.size()) {
                edit += u'\n';
                expected += line.end >= 0 ? ends[line.end] : LineEndText(page.DominantLineEnd());
            }
        }
        ASSERT_EQ(Bytes(page, edit), expected) << "round " << round << ", page " << testing::PrintToString(file);
        for (std::size_t c = 0; c <= edit.size(); c += 3) {
            ASSERT_EQ(page.CharFromByte(edit, page.ByteFromChar(edit, c)), c) << round;
        }
    }
}

// A large page keeps its bytes only where encoding its text would not give them back (or it
// is read-only); either way an edit is stored with every untouched line as it was.
TEST(PageText, LargePagesKeepTheirBytesOnlyWhereEncodingWouldNotGiveThemBack) {
    const auto lines = [](std::size_t size, const char* end) {
        std::string bytes;
        for (int i = 0; bytes.size() < size; ++i) bytes += "\x93\xfa\x8b\x4c line " + std::to_string(i) + end;
        return bytes;
    };
    const std::string big = lines(PageText::kUnkeptBytes, "\r\n");
    struct Case {
        const char* name;
        std::string bytes;
        bool keeps;
    };
    const Case cases[] = {
        {"usual codes, CR LF", big, false},
        {"one NEC-selected code", big + "\xed\x40", true},
        {"one other line end", big + "x\ny", true},
        {"smaller", lines(PageText::kUnkeptBytes - 100, "\r\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageText page;
        std::u16string shown(c.bytes.size(), u'\0');
        shown.resize(page.SetFileBytes(c.bytes, shown.data()));
        EXPECT_FALSE(page.IsReadOnly());
        EXPECT_EQ(page.KeepsBytes(), c.keeps);
        EXPECT_EQ(page.Bytes().empty(), !c.keeps);
        // (Compared whole: a diff of a megabyte is no help.)
        EXPECT_TRUE(Bytes(page, shown) == c.bytes);
        const std::u16string edited = u"new\n" + shown + u"\n!";
        const std::string end = LineEndText(page.DominantLineEnd());
        EXPECT_TRUE(Bytes(page, edited) == "new" + end + c.bytes + end + "!");
        if (!c.keeps) {
            // Offsets come from the edit's text alone: "new" CR LF 日 記 " ", 記 at byte 7.
            EXPECT_EQ(page.ByteFromChar(edited, 6), 9u);
            EXPECT_EQ(page.CharFromByte(edited, 8), 5u);
            EXPECT_EQ(page.CharFromByte(edited, page.ByteFromChar(edited, edited.size() - 1)), edited.size() - 1);
        }
    }

    // A read-only page is never stored: its offsets come from its text, each U+FFFD one byte.
    const std::string bad = big + "\xed\x40\x80z";
    PageText page;
    std::u16string shown(bad.size(), u'\0');
    shown.resize(page.SetFileBytes(bad, shown.data()));
    EXPECT_TRUE(page.IsReadOnly());
    EXPECT_FALSE(page.KeepsBytes());
    EXPECT_EQ(shown.substr(shown.size() - 3), u"纊\uFFFDz");
    EXPECT_EQ(page.ByteFromChar(shown, shown.size() - 1), bad.size() - 1);
    EXPECT_EQ(page.CharFromByte(shown, bad.size() - 2), shown.size() - 2);
    EXPECT_EQ(page.CharFromByte(shown, bad.size() - 3), shown.size() - 3);
}

TEST(PageText, CharactersThatCodePage932CannotHoldAreRefused) {
    PageText page;
    page.SetNew();
    std::string out = "stale";
    std::size_t bad = 99;
    EXPECT_FALSE(page.BytesFromEditText(u"ab\U0001F600", &out, &bad));
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(page.BytesFromEditText(u"\u00A5", &out, &bad));  // yen sign: not one way
    EXPECT_EQ(bad, 0u);
    EXPECT_FALSE(page.BytesFromEditText(u"line\n\u2028", &out, &bad));
    EXPECT_EQ(bad, 5u);
}

TEST(PageText, NulOrBytesThatAreNotCodePage932MakeThePageReadOnly) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string edit;
        ReadOnlyCause cause;
        std::string shownBytes;
        int position;  // the byte the note names, counted from 1
    };
    const Case cases[] = {
        {"NUL in the middle", std::string("ab\0cd\r\n", 7), u"ab", ReadOnlyCause::HasNul, "ab", 3},
        {"NUL first", std::string("\0abc", 4), u"", ReadOnlyCause::HasNul, "", 1},
        {"lead byte with a bad trail",
         "a\x81\x20"
         "b",
         u"a\uFFFD b", ReadOnlyCause::NotCp932, "a\x81 b", 2},
        {"lead byte at the end", "ab\x93", u"ab\uFFFD", ReadOnlyCause::NotCp932, "ab\x93", 3},
        {"byte 0x80", "\x80x", u"\uFFFDx", ReadOnlyCause::NotCp932, "\x80x", 1},
        {"unassigned double byte", "\x85\x40z", u"\uFFFD@z", ReadOnlyCause::NotCp932, "\x85\x40z", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageText page;
        page.SetFileBytes(c.bytes);
        EXPECT_TRUE(page.IsReadOnly());
        EXPECT_EQ(page.Cause(), c.cause);
        const std::string at = "ファイルの " + std::to_string(c.position) + " バイト目";
        EXPECT_EQ(page.ReadOnlyReason(),
                  c.cause == ReadOnlyCause::HasNul
                      ? at + "に NUL 文字があるため、その手前までを読み取り専用で表示しています"
                      : at + "がシフトJISの文字として読めないため、読み取り専用です");
        EXPECT_EQ(page.EditText(), c.edit);
        EXPECT_EQ(page.Bytes(), c.shownBytes);
        // Offsets still follow the bytes as shown.
        EXPECT_EQ(page.CharFromByte(page.Bytes().size()), page.EditText().size());
        EXPECT_EQ(page.ByteFromChar(page.EditText().size()), page.Bytes().size());
    }
}

TEST(PageText, ManyBadBytesAreEachShownAsOneReplacement) {
    std::string bytes(5000, '\x80');
    bytes += "end";
    PageText page;
    page.SetFileBytes(bytes);
    ASSERT_EQ(page.EditText().size(), 5003u);
    EXPECT_EQ(page.EditText().substr(4999), u"\uFFFDend");
    EXPECT_EQ(page.CharFromByte(5001), 5001u);
}

// "a日\r\nｱb": a at 0, 日 at 1..2, CR LF at 3..4, ｱ at 5, b at 6.
TEST(PageText, OffsetsBetweenBytesAndCharacters) {
    PageText page;
    page.SetFileBytes("a\x93\xfa\r\n\xb1"
                      "b");
    ASSERT_EQ(page.EditText(), u"a日\nｱb");
    struct ByteCase {
        std::size_t byte, chr;
    };
    const ByteCase fromBytes[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {100, 5},
    };
    for (const ByteCase& c : fromBytes) {
        EXPECT_EQ(page.CharFromByte(c.byte), c.chr) << "byte " << c.byte;
    }
    const ByteCase fromChars[] = {{0, 0}, {1, 1}, {3, 2}, {5, 3}, {6, 4}, {7, 5}, {7, 99}};
    for (const ByteCase& c : fromChars) {
        EXPECT_EQ(page.ByteFromChar(c.chr), c.byte) << "char " << c.chr;
    }
}

TEST(PageText, OffsetsInAChangedTextUseItsLineEnds) {
    PageText page;
    page.SetFileBytes("x\ny");                // LF file
    const std::u16string edit = u"日\n\n本";  // written as 93 FA 0A 0A 96 7B
    EXPECT_EQ(page.ByteFromChar(edit, 2), 3u);
    EXPECT_EQ(page.ByteFromChar(edit, 3), 4u);
    EXPECT_EQ(page.CharFromByte(edit, 4), 3u);
    EXPECT_EQ(page.CharFromByte(edit, 5), 3u);
    EXPECT_EQ(page.CharFromByte(edit, 6), 4u);

    PageText fresh;
    fresh.SetNew();  // CR LF
    EXPECT_EQ(fresh.ByteFromChar(edit, 3), 6u);
    EXPECT_EQ(fresh.CharFromByte(edit, 6), 3u);
}

// A deterministic mix of every kind of character and line end survives the round trip, and
// the two offset conversions agree at every character boundary.
TEST(PageText, GeneratedPagesRoundTripAndOffsetsAgree) {
    const char* const pieces[] = {
        "a",    "Z",    " ",        "\t",       "\\",       "~",        "\x93\xfa", "\x96\x7b", "\x82\xa0", "\x83\x41",
        "\xb1", "\xdf", "\x81\x40", "\x87\x40", "\xfa\x40", "\xed\x40", "\xf0\x40", "\r\n",     "\n",       "\r",
    };
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        std::size_t chars = 0;
        const int n = static_cast<int>(next() % 300);
        for (int i = 0; i < n; ++i) {
            std::string_view p = pieces[(next() >> 8) % (sizeof pieces / sizeof *pieces)];
            // CR then LF would join into one line end; keep the count honest.
            if (p == "\n" && !bytes.empty() && bytes.back() == '\r') {
                p = "a";
            }
            bytes += p;
            ++chars;
        }
        PageText page;
        page.SetFileBytes(bytes);
        ASSERT_FALSE(page.IsReadOnly()) << round << ": " << page.ReadOnlyReason();
        ASSERT_EQ(page.EditText().size(), chars) << round;
        ASSERT_EQ(Bytes(page, page.EditText()), bytes) << round;
        for (std::size_t c = 0; c <= chars; ++c) {
            const std::size_t b = page.ByteFromChar(c);
            ASSERT_EQ(page.CharFromByte(b), c) << round << " char " << c;
            ASSERT_EQ(page.ByteFromChar(page.EditText(), c), b) << round << " char " << c;
        }
    }
}

}  // namespace
