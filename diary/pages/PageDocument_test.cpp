/*
 * Follows a day's page from its file to the edit's text and back, using real files in a data
 * folder that the relative paths start from. Most tests put files in place, load a page, save an
 * edit text and then compare the bytes on disk, the folder tree and what the document holds as
 * loaded. The load has to come first, because it fixes the path, the base of a later merge and the
 * stamp that shows whether the file changed. Two states outlive a document: g_bIndexStale, which
 * is reset before it is watched, and the injected write fault, which is switched off right after
 * the save.
 */
#include "diary/pages/PageDocument.h"

#include "diary/pages/PageFile.h"
#include "testing/PageTestSupport.h"
#include "diary/pages/PaneKind.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace {

using PageDocumentTest = DataFolderTest;

// Year 1 must give "0001", since the folder lengths used when saving count on four digits. The two
// days of September 1752 stand on either side of the eleven days the British calendar dropped, and
// their files still carry the calendar's numbers 02 and 14.
TEST(PagePath, YearMonthAndDayNumberWithTheExtension) {
    struct Case {
        int y, m, d;
        int kind;
        const char* path;
    };
    const Case cases[] = {
        {999, 3, 3, KindDiary, "0999/03/03.dia"},  {1752, 9, 14, KindPlans, "1752/09/14.pla"},
        {1752, 9, 2, KindPlans, "1752/09/02.pla"}, {2001, 2, 5, KindPlans, "2001/02/05.pla"},
        {1, 1, 1, KindPlans, "0001/01/01.pla"},    {9999, 12, 31, KindDiary, "9999/12/31.dia"},
    };
    for (const Case& c : cases) {
        CalDate day;
        day.Set(c.y, c.m, c.d);
        EXPECT_EQ(PagePath(day, PaneExtension(c.kind)), c.path);
    }
}

// The labels keep their trailing space here; PageTitle strips it. Weekdays count from 0 for
// Sunday, so 4 is Thursday and 6 is Saturday.
TEST(PaneKindTable, ExtensionsLabelsAndWeekdays) {
    EXPECT_STREQ(PaneExtension(KindPlans), "pla");
    EXPECT_STREQ(PaneExtension(KindDiary), "dia");
    EXPECT_STREQ(PaneLabel(KindPlans), "予定 ");
    EXPECT_STREQ(PaneLabel(KindDiary), "日記 ");
    EXPECT_STREQ(WeekdayName(0), "日");
    EXPECT_STREQ(WeekdayName(4), "木");
    EXPECT_STREQ(WeekdayName(6), "土");
    EXPECT_STREQ(kStringTable[0], "Videvuva.ini");
}

TEST_F(PageDocumentTest, ShowingADayWithoutFilesCreatesNothing) {
    PageDocument doc;
    // False means that no file was there, not that the load failed: the page is empty, has its
    // path and can be edited.
    EXPECT_FALSE(doc.LoadPage(Day(2001, 2, 5), "pla"));
    EXPECT_TRUE(doc.HasDay());
    EXPECT_FALSE(doc.IsReadOnly());
    EXPECT_TRUE(doc.text().EditText().empty());
    EXPECT_EQ(doc.path(), "2001/02/05.pla");
    doc.Clear();
    EXPECT_EQ(Tree(), "");
}

// Three ASCII letters take a byte each and 日 takes two in code page 932 (93 FA), so four UTF-16
// units become five bytes.
TEST_F(PageDocumentTest, FiveByteRoundTrip) {
    PageDocument doc;
    doc.LoadPage(Day(2001, 2, 5), "pla");
    ASSERT_TRUE(doc.SavePage(u"abc日").ok());
    EXPECT_EQ(ReadBytes("2001/02/05.pla"), "abc\x93\xfa");

    // A second document has to get the text from the disk, so the check does not rest on what the
    // first one kept after its save.
    PageDocument again;
    EXPECT_TRUE(again.LoadPage(Day(2001, 2, 5), "pla"));
    EXPECT_EQ(again.text().EditText(), u"abc日");
    EXPECT_EQ(again.text().Bytes(), "abc\x93\xfa");
}

TEST_F(PageDocumentTest, WhatIsWrittenForAnEditText) {
    struct Case {
        const char* name;
        const char* file;  // null: no file before
        std::u16string edit;
        std::string written;
    };
    // The page's own line ends decide what a line feed in the edit becomes: CR LF on a new page, a
    // plain LF where the file had LF, also for the added line. Half-width katakana take one byte
    // each, so ｶﾅ is B6 C5.
    const Case cases[] = {
        {"new page, CR LF", nullptr, u"一行目\n二行目", "\x88\xea\x8d\x73\x96\xda\r\n\x93\xf1\x8d\x73\x96\xda"},
        {"LF file written back unchanged", "a\nb\n", u"a\nb\n", "a\nb\n"},
        {"LF file with a line added", "a\nb\n", u"a\nb\nc", "a\nb\nc"},
        {"edited down to nothing", "text\r\n", u"", ""},
        {"Japanese with half-width katakana", nullptr, u"ｶﾅ 仮名 kana", "\xb6\xc5 \x89\xbc\x96\xbc kana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the file saved by the case before would still be there, and the cases that
        // start with no file would load it.
        fs::remove_all("2001");
        if (c.file) {
            WriteBytes("2001/02/05.dia", c.file);
        }
        PageDocument doc;
        EXPECT_EQ(doc.LoadPage(Day(2001, 2, 5), "dia"), c.file != nullptr);
        ASSERT_TRUE(doc.SavePage(c.edit).ok());
        // A page edited down to nothing stays as an empty file; saving does not delete it.
        ASSERT_TRUE(fs::exists("2001/02/05.dia"));
        EXPECT_EQ(ReadBytes("2001/02/05.dia"), c.written);
        EXPECT_EQ(doc.text().EditText(), c.edit);  // the saved text is now the loaded one
    }
}

TEST_F(PageDocumentTest, LargePagesAreReadWhole) {
    std::string big;
    // Numbered lines make a lost, doubled or misplaced stretch show up in the comparison, which
    // equal lines could hide.
    for (int i = 0; big.size() < 100000; ++i) {
        big += "\x93\xfa\x8b\x4c line " + std::to_string(i) + "\r\n";
    }
    WriteBytes("2001/02/05.dia", big);
    PageDocument doc;
    for (int again = 0; again < 2; ++again) {  // the second time into the grown buffer
        ASSERT_TRUE(doc.LoadPage(Day(2001, 2, 5), "dia"));
        EXPECT_EQ(doc.text().Bytes(), big);
        EXPECT_FALSE(doc.IsReadOnly());
    }
    std::string text;
    // Starts at 0 so that the npos expected below, meaning no NUL was found, must come from the
    // call.
    std::size_t nulAt = 0;
    ASSERT_TRUE(ReadPageFile("2001/02/05.dia", &text, &nulAt).ok());
    EXPECT_EQ(text, big);
    EXPECT_EQ(nulAt, std::string::npos);
}

TEST_F(PageDocumentTest, ReadPageFileEndsTheTextAtTheFirstNul) {
    // The length is given because a string built from the bare literal would end at its first NUL.
    // The second NUL, at offset 5, plays no part: the text is cut at offset 2.
    WriteBytes("2001/02/05.pla", std::string("ab\0cd\0", 6));
    std::string text = "stale";
    std::size_t nulAt = 0;
    ASSERT_TRUE(ReadPageFile("2001/02/05.pla", &text, &nulAt).ok());
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(nulAt, 2u);
    // A missing file is an error at this level, while LoadPage shows it as a new page. The text of
    // the earlier read must not survive the failure.
    EXPECT_EQ(ReadPageFile("2001/02/06.pla", &text, &nulAt).code, ENOENT);
    EXPECT_TRUE(text.empty());
}

TEST_F(PageDocumentTest, NulFileShowsTheTextBeforeTheNulAndIsNeverWritten) {
    // Six bytes, the NUL and five more make 12; the escape ends at the "a", which is no octal
    // digit.
    const std::string bytes("before\0after", 12);
    WriteBytes("2001/02/05.pla", bytes);
    PageDocument doc;
    EXPECT_TRUE(doc.LoadPage(Day(2001, 2, 5), "pla"));
    EXPECT_EQ(doc.text().EditText(), u"before");
    EXPECT_TRUE(doc.IsReadOnly());
    EXPECT_NE(doc.ReadOnlyReason().find("NUL"), std::string::npos);
    // The edit holds just the part before the NUL, so writing it would lose "after". The save is
    // refused and all 12 bytes stay.
    IoStatus status = doc.SavePage(u"before and more");
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(ReadBytes("2001/02/05.pla"), bytes);
}

// What stands where the page should be and is no regular file is shown read-only with the
// reason, at once (a FIFO without a writer would block the read), and never replaced.
TEST_F(PageDocumentTest, SomethingUnreadableWhereThePageShouldBeIsReadOnly) {
    struct Case {
        const char* name;
        void (*make)();
        const char* reason;  // part of the read-only reason
    };
    const Case cases[] = {
        {"folder", [] { fs::create_directories("2001/02/05.pla"); }, "（ファイルではなくフォルダーです）"},
        {"FIFO", [] { mkfifo("2001/02/05.pla", 0600); }, "（通常のファイルではなく、名前付きパイプです）"},
        {"link to the zero device", [] { fs::create_symlink("/dev/zero", "2001/02/05.pla"); },
         "（通常のファイルではなく、デバイスです）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("2001");
        fs::create_directories("2001/02");
        c.make();
        // symlink_status looks at the link itself. Following it would give the type of the device,
        // and a link replaced by something else could go unnoticed.
        const fs::file_status before = fs::symlink_status("2001/02/05.pla");
        PageDocument doc;
        // True although nothing could be read: something stands at the path, so the page must not
        // pass for a new one that a save may create.
        EXPECT_TRUE(doc.LoadPage(Day(2001, 2, 5), "pla"));
        EXPECT_TRUE(doc.IsReadOnly());
        EXPECT_EQ(doc.text().Cause(), ReadOnlyCause::Unreadable);
        EXPECT_EQ(doc.ReadOnlyNote(), "2001年2月5日の予定は、ファイルを読めないため、読み取り専用です: "
                                      "ファイルを読み込めませんでした" + std::string(c.reason));
        EXPECT_TRUE(doc.text().EditText().empty());
        EXPECT_FALSE(doc.SavePage(u"x").ok());
        EXPECT_EQ(fs::symlink_status("2001/02/05.pla").type(), before.type());
    }
}

TEST_F(PageDocumentTest, APageThatIsALinkIsSavedThroughIt) {
    WriteBytes("elsewhere/notes.txt", "old text");
    fs::create_directories("2001/02");
    // A relative link is resolved from the folder it stands in, so two steps up from 2001/02 reach
    // the data folder.
    fs::create_symlink("../../elsewhere/notes.txt", "2001/02/05.pla");
    PageDocument doc;
    ASSERT_TRUE(doc.LoadPage(Day(2001, 2, 5), "pla"));
    EXPECT_EQ(doc.text().EditText(), u"old text");
    ASSERT_TRUE(doc.SavePage(u"new text").ok());
    // A rename onto the page's path would put a plain file in the link's place, so the new bytes
    // have to go to the file the link points to. The tree below also shows that no temporary file
    // stays in either folder.
    EXPECT_TRUE(fs::is_symlink("2001/02/05.pla"));
    EXPECT_EQ(ReadBytes("elsewhere/notes.txt"), "new text");
    EXPECT_EQ(Tree(), "2001/\n2001/02/\n2001/02/05.pla\nelsewhere/\nelsewhere/notes.txt\n");

    // A dangling link shows an empty page; what is typed there is refused, and nothing is made.
    fs::create_symlink("../../elsewhere/gone.txt", "2001/02/06.pla");
    const std::string tree = Tree();
    doc.LoadPage(Day(2001, 2, 6), "pla");
    // The load takes the dangling link for a page without a file, so the refusal comes from the
    // save, and its step tells where it stopped.
    EXPECT_FALSE(doc.IsReadOnly());
    const IoStatus status = doc.SavePage(u"typed");
    EXPECT_EQ(status.code, ENOENT);
    EXPECT_EQ(status.step, "follow link");
    EXPECT_EQ(Tree(), tree);
}

// A save asks for both the year and the month folder, so one that exists already must count as
// success. Here 2001 is there beforehand with a file of its own, and 2001/03 is made by the first
// save and found by the second.
TEST_F(PageDocumentTest, FoldersAreMadeOnDemandAndReused) {
    fs::create_directory("2001");
    WriteBytes("2001/notes", "kept");
    PageDocument doc;
    doc.LoadPage(Day(2001, 3, 9), "dia");
    ASSERT_TRUE(doc.SavePage(u"x").ok());
    EXPECT_EQ(ReadBytes("2001/03/09.dia"), "x");
    doc.LoadPage(Day(2001, 3, 10), "dia");
    ASSERT_TRUE(doc.SavePage(u"y").ok());
    EXPECT_EQ(Tree(), "2001/\n2001/03/\n2001/03/09.dia\n2001/03/10.dia\n2001/notes\n");
}

TEST_F(PageDocumentTest, SaveFailuresAreReportedAndNothingIsWritten) {
    struct Case {
        const char* name;
        void (*prepare)();
        int code;
        // An empty step means that the step is not compared for that case.
        const char* step;
        const char* tree;  // what the data folder holds after the failure
    };
    // The trees show how far each save came: stopped at the year folder, stopped at the month
    // folder, or with both folders made and the page itself failing. Folders made before the
    // failure stay.
    const Case cases[] = {
        {"a file where the year folder should be", [] { WriteBytes("2001", "in the way"); }, ENOTDIR, "mkdir",
         "2001\n"},
        {"a file where the month folder should be", [] { WriteBytes("2001/02", "in the way"); }, ENOTDIR, "",
         "2001/\n2001/02\n"},
        {"disk full", [] { InjectWriteFaultForTesting(ENOSPC, 1); }, ENOSPC, "", "2001/\n2001/02/\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("2001");
        c.prepare();
        PageDocument doc;
        doc.LoadPage(Day(2001, 2, 5), "pla");
        g_bIndexStale = 0;
        IoStatus status = doc.SavePage(u"typed text");
        // Switched off before the checks, so that the fault cannot reach the second save below or
        // a later test.
        InjectWriteFaultForTesting(0);
        EXPECT_EQ(status.code, c.code) << status.Message();
        if (*c.step) {
            EXPECT_EQ(status.step, c.step);
        }
        EXPECT_FALSE(status.Message().empty());
        EXPECT_EQ(Tree(), c.tree);
        // WritePageFile raises the flag before it tries anything, so a failed save marks the index
        // stale too.
        EXPECT_EQ(g_bIndexStale, 1);
        // The page can be saved once the obstacle is gone.
        fs::remove_all("2001");
        // The same document saves without a new load: the failure left its day and path in place.
        ASSERT_TRUE(doc.SavePage(u"typed text").ok());
        EXPECT_EQ(ReadBytes("2001/02/05.pla"), "typed text");
    }
}

TEST_F(PageDocumentTest, DiskFullKeepsTheOldFileWhole) {
    WriteBytes("2001/02/05.pla", "old text");
    PageDocument doc;
    doc.LoadPage(Day(2001, 2, 5), "pla");
    InjectWriteFaultForTesting(ENOSPC, 3);
    IoStatus status = doc.SavePage(u"a much longer new text");
    InjectWriteFaultForTesting(0);
    // The new text is 22 bytes against the old 8, so an overwrite in place that failed midway
    // would have damaged the page.
    EXPECT_EQ(status.code, ENOSPC);
    EXPECT_EQ(ReadBytes("2001/02/05.pla"), "old text");
    EXPECT_EQ(Tree(), "2001/\n2001/02/\n2001/02/05.pla\n");
    // A failed save must not take the typed text as loaded, or the base for the next merge would
    // be something the disk never held.
    EXPECT_EQ(doc.text().EditText(), u"old text");
}

// The save runs as a user that permissions stop: root, when the tests run as root, is given up
// in a child process.
TEST_F(PageDocumentTest, NoPermissionIsReported) {
    struct Case {
        const char* name;
        mode_t monthMode;
        const char* file;  // the page before, mode 0444; null: none
    };
    // In the first case the folder stops the save. In the second the folder may be written to,
    // where a rename would replace even a file of mode 0444, so the page's own mode has to be
    // respected separately.
    const Case cases[] = {
        {"a month folder without write permission", 0555, nullptr},
        {"a read-only page", 0755, "old text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("2001");
        fs::create_directories("2001/02");
        if (c.file) {
            WriteBytes("2001/02/05.pla", c.file);
            chmod("2001/02/05.pla", 0444);
            ASSERT_TRUE(TestDir::GiveToNonRoot("2001/02/05.pla"));
        }
        ASSERT_TRUE(TestDir::GiveToNonRoot("2001/02"));
        chmod("2001/02", c.monthMode);
        const int code = m_dir.RunAsNonRoot([] {
            PageDocument doc;
            doc.LoadPage(Day(2001, 2, 5), "pla");
            return doc.SavePage(u"x").code;
        });
        // Gives the folder its write permission back, so that the next case can clear it away when
        // the tests do not run as root.
        chmod("2001/02", 0755);
        // 255 stands for a child that could not change its user; any other value is the code of
        // the save.
        ASSERT_NE(code, 255) << "could not give up root";
        EXPECT_EQ(code, EACCES);
        EXPECT_EQ(fs::exists("2001/02/05.pla"), c.file != nullptr);
        if (c.file) {
            EXPECT_EQ(ReadBytes("2001/02/05.pla"), c.file);
            EXPECT_EQ(fs::status("2001/02/05.pla").permissions(), fs::perms(0444));
        }
    }
}

TEST_F(PageDocumentTest, APageThatShowsNoDayIsNeverWritten) {
    PageDocument doc;
    EXPECT_TRUE(doc.SavePage(u"never loaded").ok());
    doc.LoadPage(Day(2001, 2, 5), "pla");
    // Clear() has to drop the path as well, or the next text would land in the page of 5 February.
    // Saving without a day counts as success, so callers need not ask first.
    doc.Clear();
    EXPECT_TRUE(doc.SavePage(u"cleared").ok());
    EXPECT_EQ(Tree(), "");
}

TEST_F(PageDocumentTest, ReadingDoesNotMarkTheIndexStale) {
    WriteBytes("2001/02/05.pla", "x");
    g_bIndexStale = 0;
    PageDocument doc;
    doc.LoadPage(Day(2001, 2, 5), "pla");
    // One load finds a file and the other finds none; neither may raise the flag, which belongs to
    // writing.
    doc.LoadPage(Day(2001, 2, 6), "pla");
    EXPECT_EQ(g_bIndexStale, 0);
    ASSERT_TRUE(doc.SavePage(u"y").ok());
    EXPECT_EQ(g_bIndexStale, 1);
}

TEST_F(PageDocumentTest, OffsetsOfTheLoadedAndOfAChangedText) {
    WriteBytes("2001/02/05.pla", "\x93\xfa\x8b\x4c\r\nfind me");  // 日記 CR LF find me
    PageDocument doc;
    doc.LoadPage(Day(2001, 2, 5), "pla");
    const PageText& text = doc.text();
    // The file has 13 bytes: four for 日記, two for CR LF and seven for "find me". The edit has 2 +
    // 1 + 7 = 10 units, as CR LF becomes one. So the "f" is at byte 6 and unit 3.
    EXPECT_EQ(text.EditLength(), 10u);
    EXPECT_EQ(text.CharFromByte(6), 3u);
    EXPECT_EQ(text.ByteFromChar(3), 6u);
    const std::u16string edited = u"x" + text.EditText();
    // With the text passed in, offsets are worked out for what the edit holds now: the "x" in
    // front moves the "f" to byte 7 and unit 4.
    EXPECT_EQ(text.CharFromByte(edited, 7), 4u);
    EXPECT_EQ(text.ByteFromChar(edited, 4), 7u);
}

}  // namespace

// Another device's sync tool puts a file in place by a rename, as here.
void ReplaceElsewhere(const std::string& path, const std::string& bytes) {
    // The bytes are complete under another name first, so the page's path goes from the old file
    // to the new one in a single step.
    TestDir::WriteBytes(path + ".other", bytes);
    fs::rename(path + ".other", path);
}

TEST_F(PageDocumentTest, KnowsWhenItsFileChangedOnDisk) {
    fs::create_directories("2001/02");
    WriteBytes("2001/02/05.pla", "a\r\n");
    PageDocument doc;
    doc.LoadPage(Day(2001, 2, 5), "pla");
    EXPECT_FALSE(doc.FileChangedOnDisk());
    ReplaceElsewhere("2001/02/05.pla", "a\r\n");
    // The bytes are the same, yet this counts as a change: the question is whether it is still the
    // same file, not whether the text differs.
    EXPECT_TRUE(doc.FileChangedOnDisk());
    ASSERT_TRUE(doc.SavePage(u"b").ok());
    // The save took over the stamp of the file it wrote, so the document's own write does not look
    // like one from elsewhere.
    EXPECT_FALSE(doc.FileChangedOnDisk());
    fs::remove("2001/02/05.pla");
    EXPECT_TRUE(doc.FileChangedOnDisk());

    PageDocument none;
    none.LoadPage(Day(2001, 2, 6), "pla");
    // No file at the load and none now is no change; a file that appears later is one.
    EXPECT_FALSE(none.FileChangedOnDisk());
    WriteBytes("2001/02/06.pla", "x");
    EXPECT_TRUE(none.FileChangedOnDisk());
}

TEST_F(PageDocumentTest, SaveMergesWhenTheFileChangedUnderneath) {
    using Merge = PageDocument::SaveMerge;
    struct Case {
        const char* name;
        const char* loaded;    // nullptr: no file at the load
        const char* elsewhere; // nullptr: deleted elsewhere
        std::u16string typed;
        std::string written;
        Merge merge;
    };
    // In the first case each side changed another line, so both changes stand. In the second both
    // added after "a", which is the same place, so theirs comes first and mine follows. With no
    // file at the load the base is empty, and the result takes the LF of the file that arrived.
    // The last case has a new file with the old bytes: there is nothing to merge, so None is
    // reported.
    const Case cases[] = {
        {"edits of different lines", "a\r\nb\r\n", "a\r\nB\r\n", u"A\nb\n", "A\r\nB\r\n", Merge::Merged},
        {"both appended", "a\r\n", "a\r\ntheirs\r\n", u"a\nmine", "a\r\ntheirs\r\nmine", Merge::BothKept},
        {"arrived where there was none", nullptr, "theirs\n", u"mine", "theirs\nmine", Merge::BothKept},
        {"deleted elsewhere", "a\r\n", nullptr, u"a\nmine", "a\r\nmine", Merge::Recreated},
        {"written elsewhere with the same bytes", "a\r\n", "a\r\n", u"a\nmine", "a\r\nmine", Merge::None},
    };
    for (const Case& c : cases) {
        fs::remove_all("2001");
        fs::create_directories("2001/02");
        if (c.loaded) WriteBytes("2001/02/05.pla", c.loaded);
        PageDocument doc;
        doc.LoadPage(Day(2001, 2, 5), "pla");
        if (c.elsewhere)
            ReplaceElsewhere("2001/02/05.pla", c.elsewhere);
        else
            fs::remove("2001/02/05.pla");
        ASSERT_TRUE(doc.SavePage(c.typed).ok()) << c.name;
        EXPECT_EQ(ReadBytes("2001/02/05.pla"), c.written) << c.name;
        EXPECT_EQ(doc.LastSaveMerge(), c.merge) << c.name;
        // The loaded text is now what was written, merge included, and can differ from what was
        // typed.
        EXPECT_EQ(doc.text().Bytes(), c.written) << c.name;
        // The stamp belongs to the merged file, so the next save does not merge the page with its
        // own result.
        EXPECT_FALSE(doc.FileChangedOnDisk()) << c.name;
    }
}

// What stands there now is no page: the save fails with the read's reason and writes nothing.
TEST_F(PageDocumentTest, SaveRefusesWhenTheFileBecameAFolder) {
    fs::create_directories("2001/02");
    WriteBytes("2001/02/05.pla", "a\r\n");
    PageDocument doc;
    doc.LoadPage(Day(2001, 2, 5), "pla");
    fs::remove("2001/02/05.pla");
    fs::create_directory("2001/02/05.pla");
    const IoStatus status = doc.SavePage(u"mine");
    // The file is read again for the merge, and the folder makes that read fail before anything is
    // written.
    EXPECT_EQ(status.code, EISDIR);
    EXPECT_TRUE(fs::is_directory("2001/02/05.pla"));
    EXPECT_EQ(doc.LastSaveMerge(), PageDocument::SaveMerge::None);
}
