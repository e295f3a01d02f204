#include "common/platform/RecoveryStore.h"

#include "testing/TestDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

class RecoveryStoreTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
        m_dir.SetEnv("HOME", m_dir / "home");
        SetRecoveryFallbackForTesting(m_dir / "fallback");
    }
    void TearDown() override { SetRecoveryFallbackForTesting({}); }
    std::vector<RecoveryEntry> List(const std::string& folder) {
        std::vector<RecoveryEntry> entries;
        const IoStatus status = ListRecovery(folder, &entries);
        EXPECT_TRUE(status.ok()) << status.Message();
        return entries;
    }
    static std::string Text(const RecoveryEntry& entry) {
        std::string bytes;
        const IoStatus status = ReadRecoveryText(entry, &bytes);
        EXPECT_TRUE(status.ok()) << status.Message();
        return bytes;
    }
    static unsigned ModeOf(const std::string& path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000;
    }

    TestDir m_dir;
};

TEST_F(RecoveryStoreTest, CopiesComeBackForTheirDataFolderOnly) {
    EXPECT_TRUE(List("/home/u/Diary").empty());  // no state folder yet
    // Any bytes: a folder name with a newline and a space, page text with NUL and CR LF.
    const std::string odd = "/home/u/My\nDiary ";
    const std::string text("\x93\xfa\x8b\x4c\r\n\0end", 9);
    ASSERT_TRUE(WriteRecovery("/home/u/Diary", "2001/03/15.pla", "first").ok());
    ASSERT_TRUE(WriteRecovery("/home/u/Diary", "2001/03/15.pla", "second").ok());  // replaces the first
    ASSERT_TRUE(WriteRecovery("/home/u/Diary", "2001/03.hol", "04\r\n").ok());
    ASSERT_TRUE(WriteRecovery(odd, "2001/03/15.dia", text).ok());

    const auto mine = List("/home/u/Diary");
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].relPath, "2001/03.hol");
    EXPECT_EQ(Text(mine[0]), "04\r\n");
    EXPECT_EQ(mine[1].relPath, "2001/03/15.pla");
    EXPECT_EQ(mine[1].textSize, 6u);
    EXPECT_EQ(Text(mine[1]), "second");
    EXPECT_EQ(mine[1].folder, "/home/u/Diary");
    const auto other = List(odd);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(Text(other[0]), text);
    EXPECT_TRUE(List("/home/u/Diar").empty());

    ASSERT_TRUE(RemoveRecovery(mine[1]).ok());
    ASSERT_EQ(List("/home/u/Diary").size(), 1u);
    EXPECT_TRUE(RemoveRecovery(mine[1]).ok());  // gone already
    ASSERT_TRUE(RemoveRecovery("/home/u/Diary", "2001/03.hol").ok());
    EXPECT_TRUE(List("/home/u/Diary").empty());
}

// A copy left by an earlier run (a crash) is neither replaced nor removed by this run's copy of
// the same page: the user may have kept it for later.
TEST_F(RecoveryStoreTest, AnEarlierRunsCopyOfTheSamePageStays) {
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/15.pla", "crashed run").ok());
    const auto before = List("/d/Diary");
    ASSERT_EQ(before.size(), 1u);
    // The name an earlier run gives it: its own process and start in place of this run's.
    const std::string name = std::filesystem::path(before[0].file).filename().string();
    const std::string other = RecoveryFolder() + "/" + name.substr(0, name.find(".pla.") + 5) + "1-1.recovery";
    std::filesystem::rename(before[0].file, other);
    struct timespec old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), old, 0), 0);

    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/15.pla", "this run").ok());
    auto both = List("/d/Diary");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(Text(both[0]), "crashed run");  // oldest first
    EXPECT_EQ(Text(both[1]), "this run");
    ASSERT_TRUE(RemoveRecovery("/d/Diary", "2001/03/15.pla").ok());
    both = List("/d/Diary");
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(Text(both[0]), "crashed run");
    EXPECT_EQ(both[0].file, other);
}

TEST_F(RecoveryStoreTest, ACopyRecordsWhatItKnewOfItsFile) {
    const std::string data = m_dir / "Diary";
    TestDir::WriteBytes(data + "/2001/03/15.pla", "on disk");
    TestDir::WriteBytes(data + "/2001/03/18.pla", "on disk too");
    FileStamp loaded;
    ASSERT_TRUE(GetFileStamp(data + "/2001/03/15.pla", &loaded).ok());
    FileStamp now18;
    ASSERT_TRUE(GetFileStamp(data + "/2001/03/18.pla", &now18).ok());
    ASSERT_TRUE(WriteRecovery(data, "2001/03/15.pla", "typed", RecoveryBase::Of(loaded)).ok());
    // Unknown: the file is looked at as the copy is made (relative to the data folder).
    ASSERT_TRUE(WriteRecovery(data, "2001/03/16.pla", "new day").ok());
    ASSERT_TRUE(WriteRecovery(data, "2001/03/17.pla", "never saved", RecoveryBase::None()).ok());
    ASSERT_TRUE(WriteRecovery(data, "2001/03/18.pla", "holidays, say").ok());

    const auto entries = List(data);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].base, RecoveryBase::Of(loaded));
    EXPECT_EQ(entries[1].base, RecoveryBase::None());
    EXPECT_EQ(entries[2].base, RecoveryBase::None());
    EXPECT_EQ(entries[3].base, RecoveryBase::Of(now18));

    // The device number may change when the machine starts again: it does not count.
    FileStamp moved = loaded;
    moved.id.device += 7;
    EXPECT_TRUE(entries[0].base.Matches(true, moved));
    moved.mtimeNs += 1;
    EXPECT_FALSE(entries[0].base.Matches(true, moved));
    EXPECT_FALSE(entries[0].base.Matches(false, {}));
    EXPECT_TRUE(entries[1].base.Matches(false, {}));
    EXPECT_FALSE(RecoveryBase().Matches(false, {}));  // what nobody knew never matches
}

TEST_F(RecoveryStoreTest, CopiesArePrivateAndTheFolderIsMadeSo) {
    const mode_t old = umask(0);
    const IoStatus written = WriteRecovery("/d/Diary", "2001/03/15.pla", "text");
    umask(old);
    ASSERT_TRUE(written.ok()) << written.Message();
    const std::string folder = RecoveryFolder();
    EXPECT_EQ(folder, m_dir / "state/Videvuva");
    EXPECT_EQ(ModeOf(folder), 0700u);
    const auto entries = List("/d/Diary");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(ModeOf(entries[0].file), 0600u);

    // A folder of the user's own that others may read is closed before it holds text.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/16.pla", "text").ok());
    EXPECT_EQ(ModeOf(folder), 0700u);
}

// Where the folder is a link (to a folder anyone may read) or another user's, nothing is
// written into it nor read from it: the next private folder is used; with none, the write
// fails and says so.
TEST_F(RecoveryStoreTest, ALinkOrAnotherUsersFolderIsPassedOver) {
    const std::string open = m_dir / "open";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(mkdir((m_dir / "state").c_str(), 0755), 0);
    ASSERT_EQ(symlink(open.c_str(), (m_dir / "state/Videvuva").c_str()), 0);
    // Someone's planted copy behind the link is not offered.
    ASSERT_TRUE(std::filesystem::is_directory(open));
    const std::string home = m_dir / "home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    ASSERT_TRUE(TestDir::GiveToNonRoot(home));
    ASSERT_TRUE(TestDir::GiveToNonRoot(m_dir / "state"));
    ASSERT_TRUE(TestDir::GiveToNonRoot(m_dir / "state/Videvuva"));
    ASSERT_TRUE(TestDir::GiveToNonRoot(open));
    // The last fallback is root's, not the child's; without root, a link.
    const std::string fallback = m_dir / "fallback";
    ASSERT_EQ(geteuid() == 0 ? mkdir(fallback.c_str(), 0700) : symlink("/", fallback.c_str()), 0);

    const int result = m_dir.RunAsNonRoot([&]() -> int {
        if (!WriteRecovery("/d/Diary", "2001/03/15.pla", "text").ok()) return 1;
        std::vector<RecoveryEntry> entries;
        if (!ListRecovery("/d/Diary", &entries).ok() || entries.size() != 1) return 2;
        if (entries[0].file.rfind(home + "/.local/state/Videvuva/", 0) != 0) return 3;
        if (!std::filesystem::is_empty(open)) return 4;
        if (ModeOf(home + "/.local/state/Videvuva") != 0700u || ModeOf(entries[0].file) != 0600u) return 5;
        // With the home's folder a link too, no private folder is left: the write fails at
        // the first folder, naming it.
        const std::string second = home + "/.local/state/Videvuva";
        if (rename(second.c_str(), (home + "/moved").c_str()) != 0 || symlink(open.c_str(), second.c_str()) != 0)
            return 6;
        const IoStatus none = WriteRecovery("/d/Diary", "2001/03/16.pla", "text");
        if (none.ok() || none.step != "use linked recovery folder" || none.code != ELOOP ||
            none.path != m_dir / "state/Videvuva")
            return 7;
        return 0;
    });
    ASSERT_NE(result, 255) << "could not give up root";
    EXPECT_EQ(result, 0);
}

TEST_F(RecoveryStoreTest, ForeignAndCutShortFilesAreLeftOut) {
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/15.pla", "text").ok());
    const std::string folder = RecoveryFolder();
    const auto entries = List("/d/Diary");
    ASSERT_EQ(entries.size(), 1u);
    const std::string whole = TestDir::ReadBytes(entries[0].file);
    TestDir::WriteBytes(entries[0].file, whole.substr(0, whole.size() - 3));
    TestDir::WriteBytes(folder + "/notes.txt", "mine");
    EXPECT_TRUE(List("/d/Diary").empty());
    EXPECT_EQ(TestDir::ReadBytes(folder + "/notes.txt"), "mine");
}

// A copy whose head is damaged anywhere is not offered: it could name the wrong day or file.
TEST_F(RecoveryStoreTest, ACopyWithADamagedFieldIsNotOffered) {
    const std::string data = m_dir / "Diary";
    TestDir::WriteBytes(data + "/2001/03/15.pla", "on disk");
    FileStamp loaded;
    ASSERT_TRUE(GetFileStamp(data + "/2001/03/15.pla", &loaded).ok());
    ASSERT_TRUE(WriteRecovery(data, "2001/03/15.pla", "typed", RecoveryBase::Of(loaded)).ok());
    const auto entries = List(data);
    ASSERT_EQ(entries.size(), 1u);
    const std::string file = entries[0].file;
    const std::string whole = TestDir::ReadBytes(file);
    // Each damage replaces the first `from` by `to`.
    const struct {
        const char* name;
        std::string from, to;
    } damages[] = {
        {"the magic line", "Videvuva recovery 2\n", "Videvuva recovery 9\n"},
        {"a field name", "\nfile ", "\nfilE "},
        {"a missing field", "\nbase ", "\nbasis "},
        {"a letter in a length", "\ntext ", "\ntext x"},
        {"a letter in the file's stamp", "\n" + std::to_string(loaded.id.device) + " ",
         "\nx" + std::to_string(loaded.id.device).substr(1) + " "},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        std::string damaged = whole;
        const std::size_t at = damaged.find(d.from);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, d.from.size(), d.to);
        TestDir::WriteBytes(file, damaged);
        EXPECT_TRUE(List(data).empty());
    }
    TestDir::WriteBytes(file, whole);
    EXPECT_EQ(List(data).size(), 1u);
}

// Copies written before copies recorded their file are still offered.
TEST_F(RecoveryStoreTest, AFirstFormCopyIsStillRead) {
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/15.pla", "x").ok());
    const std::string name = std::filesystem::path(List("/d/Diary")[0].file).filename().string();
    const std::string old = RecoveryFolder() + "/" + name.substr(0, 17) + "2001_03_15.pla.recovery";
    TestDir::WriteBytes(old, "Videvuva recovery 1\nfolder 8\n/d/Diary\nfile 14\n2001/03/15.pla\ntext 3\nold\n");
    ASSERT_TRUE(RemoveRecovery("/d/Diary", "2001/03/15.pla").ok());
    const auto entries = List("/d/Diary");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].base.known);
    EXPECT_EQ(Text(entries[0]), "old");
}

// Listing reads what a copy says of itself, not its text: a 300 MB copy costs no memory
// until it is shown.
TEST_F(RecoveryStoreTest, ListingLeavesTheTextUnread) {
    ASSERT_TRUE(WriteRecovery("/d/Diary", "2001/03/15.pla", "x").ok());
    const auto small = List("/d/Diary");
    ASSERT_EQ(small.size(), 1u);
    // The same copy with a 300 MB text of zeros, a sparse file that takes no room on the disk.
    const std::size_t big = std::size_t{300} << 20;
    std::string head = TestDir::ReadBytes(small[0].file);
    head.resize(head.rfind("text 1\n"));
    head += "text " + std::to_string(big) + "\n";
    TestDir::WriteBytes(small[0].file, head);
    ASSERT_EQ(truncate(small[0].file.c_str(), static_cast<off_t>(head.size() + big + 1)), 0);

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto entries = List("/d/Diary");
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].textSize, big);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024);  // kilobytes
}

TEST_F(RecoveryStoreTest, ARelativeStateHomeIsIgnored) {
    m_dir.SetEnv("XDG_STATE_HOME", "relative");
    m_dir.SetEnv("HOME", m_dir.Path());
    EXPECT_EQ(RecoveryFolder(), m_dir / ".local/state/Videvuva");
}

}  // namespace
