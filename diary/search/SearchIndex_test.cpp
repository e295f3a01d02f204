#include "diary/search/SearchIndex.h"

#include "common/platform/Cp932.h"
#include "testing/TestDir.h"
#include "diary/calendar/CalDate.h"
#include "diary/pages/PageFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Cp932(const char* utf8) {
    std::string bytes;
    EXPECT_TRUE(Cp932FromUtf8(utf8, &bytes)) << utf8;
    return bytes;
}

// A fresh data folder as the working directory, the index stale as at start.
class SearchIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        ASSERT_EQ(::chdir(m_dir.Path().c_str()), 0);
        g_bIndexStale = 1;
    }

    static void Put(const std::string& path, const std::string& bytes) { TestDir::WriteBytes(path, bytes); }
    static void Folder(const std::string& path) { std::filesystem::create_directories(path); }

    // The frame's starting point: page `kind` of `day` with the caret at nEnd.
    static SearchRequest From(const char* day, int kind, int nEnd, bool forward) {
        CalDate date;
        date.Parse(day, kPagePathFormat);
        SearchRequest req;
        req.bForward = forward;
        req.startDay = date;
        req.nKind = kind;
        req.nStart = nEnd;
        req.nEnd = nEnd;
        return req;
    }

    // Runs the request, then again and again from each hit as the next command would (the hit's
    // day shown, its page the starting page, its selection the starting point) until nothing
    // more is found. The hits as "mm/dd.kind@offset", "end" at the end.
    std::string Walk(SearchRequest req) {
        std::string hits;
        for (int n = 0; n < 50; ++n) {
            const int found = m_index.Search(&req);
            if (!found) return hits + "end";
            hits += req.strKey.substr(5) + (req.nKind == 0 ? ".pla@" : ".dia@") + std::to_string(req.nStart) + " ";
            req.startDay.Parse(req.strKey.c_str(), kPagePathFormat);
            req.bRestart = false;
        }
        return hits + "no end";
    }

    TestDir m_dir;
    SearchIndex m_index;
};

TEST_F(SearchIndexTest, IndexHoldsEachDayWithFilesOnceInDateOrder) {
    Put("2001/02/05.pla", "a");
    Put("2001/02/05.dia", "b");  // the same day: one key
    Put("2001/02/30.pla", "c");  // a day its month does not have still makes a key
    Put("2001/02/06.txt", "");   // any six-byte name
    Put("2001/02/07", "");       // and any two-byte one
    Put("2001/11/01.dia", "");
    Put("0000/01/05.pla", "");  // year 0000 is four digits too
    Put("1999/12/31.dia", "");
    Folder("2001/02/08.pla");    // a folder at day level
    Put("2001/02/8.pla", "");    // one digit
    Put("2001/13/01.pla", "");   // no month 13
    Put("2001x/01/01.pla", "");  // not a year
    Put("2002", "");             // a file where a year folder would be
    Put("notes.txt", "");
    Folder("2003/04");  // an empty month
    g_bIndexStale = 1;
    m_index.Rebuild();
    const std::vector<std::string> expected = {"0000/01/05", "1999/12/31", "2001/02/05", "2001/02/06",
                                               "2001/02/07", "2001/02/30", "2001/11/01"};
    EXPECT_EQ(m_index.Keys(), expected);
    EXPECT_EQ(m_index.IndexCount(), 7);
    EXPECT_EQ(g_bIndexStale, 0);
}

// The walk tells each year and month folder it lists, with every entry as listed (names it
// does not index and full day file names), and not the data folder itself.
TEST_F(SearchIndexTest, TheWalkTellsEachFolderItListed) {
    Put("2001/02/05.pla", "a");
    Put("2001/02/05.sync-conflict-20010205-120000-ABCDEFG.pla", "b");
    Put("2001/02.hol", "04\r\n");
    Put("2001/03/01.dia", "c");
    Folder("2002/07");
    std::map<std::string, std::vector<std::string>> told;
    m_index.SetFolderListed([&](const std::string& folder, const std::vector<DirEntry>& entries) {
        std::vector<std::string>& names = told[folder];
        for (const DirEntry& entry : entries) names.push_back(entry.name);
        std::sort(names.begin(), names.end());
    });
    m_index.Rebuild();
    const std::map<std::string, std::vector<std::string>> expected = {
        {"2001", {"02", "02.hol", "03"}},
        {"2001/02", {"05.pla", "05.sync-conflict-20010205-120000-ABCDEFG.pla"}},
        {"2001/03", {"01.dia"}},
        {"2002", {"07"}},
        {"2002/07", {}}};
    EXPECT_EQ(told, expected);
}

// 03/01 and 03/31 have a file that is not a page; 03/12 has none.
class VisitingOrderTest : public SearchIndexTest {
protected:
    void SetUp() override {
        SearchIndexTest::SetUp();
        Put("2001/03/01.txt", "cat");
        Put("2001/03/10.pla", "x cat x cat");
        Put("2001/03/10.dia", "cat");
        Put("2001/03/14.pla", "cat");
        Put("2001/03/15.pla", "cat a cat");
        Put("2001/03/15.dia", "dog cat");
        Put("2001/03/16.dia", "cat");
        Put("2001/03/21.dia", "cat");
        Put("2001/03/31.txt", "cat");
    }
};

TEST_F(VisitingOrderTest, HitsInOrderUntilTheEnd) {
    struct Case {
        const char* name;
        const char* day;
        int kind;
        int nEnd;
        bool forward;
        bool restart;
        const char* hits;
    };
    const Case cases[] = {
        {"forward from the caret at the start of a plans page", "2001/03/15", 0, 0, true, false,
         "03/15.pla@0 03/15.pla@6 03/15.dia@4 03/16.dia@0 03/21.dia@0 end"},
        {"forward from behind the first match", "2001/03/15", 0, 3, true, false,
         "03/15.pla@6 03/15.dia@4 03/16.dia@0 03/21.dia@0 end"},
        {"forward from a diary page leaves the day's plans alone", "2001/03/15", 1, 0, true, false,
         "03/15.dia@4 03/16.dia@0 03/21.dia@0 end"},
        {"a start offset beyond the page's end", "2001/03/15", 0, 100, true, false,
         "03/15.dia@4 03/16.dia@0 03/21.dia@0 end"},
        {"backward from a plans page: its rest, its diary, then earlier days", "2001/03/15", 0, 1, false, false,
         "03/15.pla@6 03/15.dia@4 03/14.pla@0 03/10.pla@2 03/10.pla@8 03/10.dia@0 end"},
        {"backward from a diary page", "2001/03/15", 1, 0, false, false,
         "03/15.dia@4 03/14.pla@0 03/10.pla@2 03/10.pla@8 03/10.dia@0 end"},
        {"forward from a day without files: the next day's plans from 0", "2001/03/12", 1, 5, true, false,
         "03/14.pla@0 03/15.pla@0 03/15.pla@6 03/15.dia@4 03/16.dia@0 03/21.dia@0 end"},
        {"backward from a day without files", "2001/03/12", 1, 2, false, false,
         "03/10.pla@2 03/10.pla@8 03/10.dia@0 end"},
        {"forward past the last indexed day", "2001/04/01", 0, 0, true, false, "end"},
        {"backward before the first indexed day", "2001/02/28", 0, 0, false, false, "end"},
        {"from the first day (the caret is not looked at)", "2001/03/21", 1, 3, true, true,
         "03/10.pla@2 03/10.pla@8 03/10.dia@0 03/14.pla@0 03/15.pla@0 03/15.pla@6 03/15.dia@4 03/16.dia@0 "
         "03/21.dia@0 end"},
        {"from the last day", "2001/03/10", 1, 0, false, true,
         "03/21.dia@0 03/16.dia@0 03/15.pla@0 03/15.pla@6 03/15.dia@4 03/14.pla@0 03/10.pla@2 03/10.pla@8 "
         "03/10.dia@0 end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchRequest req = From(c.day, c.kind, c.nEnd, c.forward);
        req.bRestart = c.restart;
        req.strText = "cat";
        EXPECT_EQ(Walk(req), c.hits);
    }
}

TEST_F(VisitingOrderTest, JumpsGoToTheFirstAndLastDayWithAPage) {
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "first" : "last");
        SearchRequest req = From("2001/03/15", 0, 4, forward);
        req.bRestart = true;
        req.bJumpOnly = true;
        ASSERT_EQ(m_index.Search(&req), 1);
        // The first day has a plans page, the last only a diary page; the caret goes to the start.
        EXPECT_EQ(req.strKey, forward ? "2001/03/10" : "2001/03/21");
        EXPECT_EQ(req.nKind, forward ? 0 : 1);
        EXPECT_EQ(req.nStart, 0);
        EXPECT_EQ(req.nEnd, 0);
    }
}

TEST_F(VisitingOrderTest, EmptyTextFindsNothing) {
    SearchRequest req = From("2001/03/15", 0, 0, true);
    EXPECT_EQ(m_index.Search(&req), 0);
}

TEST_F(SearchIndexTest, EmptyTreeFindsNothing) {
    for (bool jump : {true, false}) {
        SearchRequest req = From("2001/03/15", 0, 0, true);
        req.bRestart = jump;
        req.bJumpOnly = jump;
        req.strText = jump ? "" : "cat";
        EXPECT_EQ(m_index.Search(&req), 0);
        EXPECT_EQ(m_index.IndexCount(), 0);
    }
}

// Each text is the one page of 2001/03/15; its bytes are searched as the file holds them.
TEST_F(SearchIndexTest, MatchingRule) {
    struct Case {
        const char* name;
        std::string page;
        std::string text;
        int at;  // -1: no match
    };
    const Case cases[] = {
        {"a backslash is not the trail byte of yo", Cp932("予定 "), "\\", -1},
        {"a backslash of its own", Cp932("予定 \\"), "\\", 5},
        {"case differs", "Meeting", "meeting", -1},
        {"the lower-case word behind the upper-case one", "Meeting meeting", "meeting", 8},
        {"full width differs", Cp932("ｍｅｅｔｉｎｇ"), "meeting", -1},
        {"half-width katakana differ from full-width", Cp932("ｶｲｷﾞ"), Cp932("カイギ"), -1},
        {"double-byte text", Cp932("今日は晴れ。明日も晴れ"), Cp932("晴れ"), 6},
        {"CR LF counts two bytes", "one\r\ntwo", "two", 5},
        {"the text ends at a NUL", std::string("ab\0cat", 6), "cat", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("2001/03/15.pla", c.page);
        g_bIndexStale = 1;
        SearchRequest req = From("2001/03/15", 0, 0, true);
        req.strText = c.text;
        const int found = m_index.Search(&req);
        EXPECT_EQ(found ? req.nStart : -1, c.at);
        if (found) {
            EXPECT_EQ(req.nEnd, c.at + static_cast<int>(c.text.size()));
        }
    }
}

TEST_F(SearchIndexTest, IndexIsRebuiltOnlyWhenStale) {
    Put("2001/03/15.pla", "cat");
    SearchRequest req = From("2001/03/01", 0, 0, true);
    req.strText = "cat";
    SearchRequest first = req;
    ASSERT_EQ(m_index.Search(&first), 1);
    EXPECT_EQ(g_bIndexStale, 0);

    // Copied in by another program: not found until a save marks the index stale.
    Put("2001/03/10.pla", "cat");
    SearchRequest before = req;
    ASSERT_EQ(m_index.Search(&before), 1);
    EXPECT_EQ(before.strKey, "2001/03/15");
    g_bIndexStale = 1;
    SearchRequest after = req;
    ASSERT_EQ(m_index.Search(&after), 1);
    EXPECT_EQ(after.strKey, "2001/03/10");

    // Deleted meanwhile: passed over.
    std::filesystem::remove("2001/03/10.pla");
    SearchRequest gone = req;
    ASSERT_EQ(m_index.Search(&gone), 1);
    EXPECT_EQ(gone.strKey, "2001/03/15");
    EXPECT_EQ(m_index.IndexCount(), 2);
}

TEST_F(SearchIndexTest, AKeyWithoutPagesIsPassedOver) {
    Put("2001/03/05.txt", "cat");
    Put("2001/03/05.pla", "");
    Folder("2001/03/06.pla");  // a folder of a page's name is no page
    Put("2001/03/06.txt", "");
    Put("2001/03/07.dia", "cat");
    for (bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "jump" : "search");
        g_bIndexStale = 1;
        SearchRequest req = From("2001/03/01", 0, 0, true);
        req.strText = jump ? "" : "cat";
        req.bJumpOnly = jump;
        req.bRestart = jump;
        ASSERT_EQ(m_index.Search(&req), 1);
        EXPECT_EQ(req.strKey, jump ? "2001/03/05" : "2001/03/07");
        EXPECT_EQ(req.nKind, jump ? 0 : 1);
    }
}

}  // namespace

// Far more days than the files opened ahead at once: the hits are the same in both directions
// with files opened ahead (as on a cold disk) and without, over days with one page or two; and a
// page changed after a search that opened it ahead is read anew by the next search.
TEST_F(SearchIndexTest, ALongWalkOverFilesOpenedAheadFindsEveryHit) {
    char path[32];
    for (int day = 1; day <= 28; ++day) {
        for (int month = 1; month <= 9; ++month) {
            std::snprintf(path, sizeof path, "2001/%02d/%02d.pla", month, day);
            if (day % 3 != 0) Put(path, "plans");
            std::snprintf(path, sizeof path, "2001/%02d/%02d.dia", month, day);
            if (day % 2 == 0) Put(path, "diary");
        }
    }
    Put("2001/01/01.pla", "a cat");
    Put("2001/04/15.dia", "cat");
    Put("2001/09/27.dia", "cats cat");
    Put("2001/09/28.pla", "cat");
    for (bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "opened ahead" : "one after the other");
        m_index.SetReadAheadAlways(ahead);
        SearchRequest forward = From("2001/01/01", 0, 0, true);
        forward.strText = "cat";
        EXPECT_EQ(Walk(forward), "01/01.pla@2 04/15.dia@0 09/27.dia@0 09/27.dia@5 09/28.pla@0 end");
        SearchRequest backward = From("2001/09/28", 1, 0, false);
        backward.strText = "cat";
        EXPECT_EQ(Walk(backward), "09/27.dia@0 09/27.dia@5 04/15.dia@0 01/01.pla@2 end");
    }

    m_index.SetReadAheadAlways(true);
    Put("2001/01/04.dia", "cat");
    SearchRequest req = From("2001/01/01", 0, 5, true);
    req.strText = "cat";
    ASSERT_EQ(m_index.Search(&req), 1);
    EXPECT_EQ(req.strKey, "2001/01/04");
    // Opened ahead by that search, not read by it; saved as the program saves, by a rename.
    Put("2001/01/05.new", "dog");
    std::filesystem::rename("2001/01/05.new", "2001/01/05.pla");
    req = From("2001/01/05", 0, 0, true);
    req.strText = "dog";
    ASSERT_EQ(m_index.Search(&req), 1);
    EXPECT_EQ(req.strKey, "2001/01/05");
}
