#include "common/platform/FileSystem.h"

#include "common/platform/TestDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>

namespace {

class FileSystemTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.ok()); }
    void TearDown() override { InjectWriteFaultForTesting(0); }

    void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, &bytes).ok()) << path;
        return bytes;
    }
    std::vector<std::string> Names(const std::string& path) {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(ListDirectory(path, &entries).ok());
        std::vector<std::string> names;
        for (const DirEntry& e : entries) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    mode_t Mode(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    TestDir m_dir;
};

TEST_F(FileSystemTest, ListDirectoryTellsFoldersFromRegularFiles) {
    ASSERT_EQ(mkdir((m_dir / "2001").c_str(), 0777), 0);
    Write(m_dir / "05.pla", "x");
    ASSERT_EQ(symlink("2001", (m_dir / "link-folder").c_str()), 0);
    ASSERT_EQ(symlink("05.pla", (m_dir / "link-file").c_str()), 0);
    ASSERT_EQ(symlink("missing", (m_dir / "dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    Write(m_dir / "日記.dia", "");

    std::vector<DirEntry> entries;
    ASSERT_TRUE(ListDirectory(m_dir.Path(), &entries).ok());
    std::map<std::string, std::pair<bool, bool>> got;
    for (const DirEntry& e : entries) got[e.name] = {e.isFolder, e.isFile};
    const std::map<std::string, std::pair<bool, bool>> expected = {
        {"2001", {true, false}},      {"05.pla", {false, true}},    {"link-folder", {true, false}},
        {"link-file", {false, true}}, {"dangling", {false, false}}, {"fifo", {false, false}},
        {"日記.dia", {false, true}},
    };
    EXPECT_EQ(got, expected);
}

TEST_F(FileSystemTest, ListDirectoryOfAMissingFolderFails) {
    std::vector<DirEntry> entries(1);
    const IoStatus status = ListDirectory(m_dir / "none", &entries);
    EXPECT_EQ(status.code, ENOENT);
    EXPECT_EQ(status.step, "opendir");
    EXPECT_TRUE(entries.empty());
}

TEST_F(FileSystemTest, CreateFolderCountsAlreadyExistingAsSuccess) {
    EXPECT_TRUE(CreateFolder(m_dir / "2001").ok());
    EXPECT_TRUE(CreateFolder(m_dir / "2001").ok());
    Write(m_dir / "file", "x");
    EXPECT_TRUE(CreateFolder(m_dir / "file").ok());
    EXPECT_EQ(Read(m_dir / "file"), "x");

    const IoStatus status = CreateFolder(m_dir / "none/02");
    EXPECT_EQ(status.code, ENOENT);
    EXPECT_EQ(status.Message(), "mkdir " + (m_dir / "none/02") + ": No such file or directory");
}

TEST_F(FileSystemTest, ReadWholeFileReadsEveryByte) {
    std::string big(200000, 'a');
    big[5] = '\0';
    big[199999] = '\x81';
    Write(m_dir / "big", big);
    EXPECT_EQ(Read(m_dir / "big"), big);

    std::string out = "old";
    EXPECT_EQ(ReadWholeFile(m_dir / "none", &out).code, ENOENT);
    EXPECT_EQ(out, "");
    const IoStatus folder = ReadWholeFile(m_dir.Path(), &out);
    EXPECT_EQ(folder.code, EISDIR);
    EXPECT_EQ(folder.step, "read");
}

TEST_F(FileSystemTest, ReplaceCreatesAFileWithTheUmaskedMode) {
    const mode_t old = umask(027);
    const IoStatus status = ReplaceFileAtomically(m_dir / "new.pla", "text\r\n");
    umask(old);
    ASSERT_TRUE(status.ok()) << status.Message();
    EXPECT_EQ(Read(m_dir / "new.pla"), "text\r\n");
    EXPECT_EQ(Mode(m_dir / "new.pla"), 0640u);
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"new.pla"});
}

TEST_F(FileSystemTest, ReplaceKeepsTheModeOfTheOldFile) {
    Write(m_dir / "05.pla", "old");
    chmod((m_dir / "05.pla").c_str(), 0604);
    ASSERT_TRUE(ReplaceFileAtomically(m_dir / "05.pla", "new").ok());
    EXPECT_EQ(Read(m_dir / "05.pla"), "new");
    EXPECT_EQ(Mode(m_dir / "05.pla"), 0604u);
    ASSERT_TRUE(ReplaceFileAtomically(m_dir / "05.pla", "").ok());
    EXPECT_EQ(Read(m_dir / "05.pla"), "");
}

TEST_F(FileSystemTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    Write(m_dir / "05.pla", "old text");
    for (std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{100}}) {
        SCOPED_TRACE(after);
        InjectWriteFaultForTesting(ENOSPC, after);
        const IoStatus status = ReplaceFileAtomically(m_dir / "05.pla", "new text, longer");
        EXPECT_EQ(status.code, ENOSPC);
        EXPECT_EQ(status.Message(), "write " + (m_dir / "05.pla") + ": No space left on device");
        EXPECT_EQ(Read(m_dir / "05.pla"), "old text");
        EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});
    }
    // The fault hits one write only.
    EXPECT_TRUE(ReplaceFileAtomically(m_dir / "05.pla", "new").ok());
    EXPECT_EQ(Read(m_dir / "05.pla"), "new");

    InjectWriteFaultForTesting(EIO, 0);
    EXPECT_EQ(ReplaceFileAtomically(m_dir / "06.pla", "x").code, EIO);
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});
}

TEST_F(FileSystemTest, ReplaceReportsTheFailingStep) {
    const IoStatus noFolder = ReplaceFileAtomically(m_dir / "none/05.pla", "x");
    EXPECT_EQ(noFolder.code, ENOENT);
    EXPECT_EQ(noFolder.step, "create");
    EXPECT_EQ(noFolder.path, m_dir / "none/05.pla");

    ASSERT_EQ(mkdir((m_dir / "05.pla").c_str(), 0777), 0);
    Write(m_dir / "05.pla/inside", "");
    const IoStatus ontoFolder = ReplaceFileAtomically(m_dir / "05.pla", "x");
    EXPECT_FALSE(ontoFolder.ok());
    EXPECT_EQ(ontoFolder.step, "rename");
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});
}

TEST_F(FileSystemTest, ReplaceWorksOnARelativePath) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    const IoStatus status = ReplaceFileAtomically("plain", "x");
    ASSERT_EQ(chdir(old), 0);
    ASSERT_TRUE(status.ok()) << status.Message();
    EXPECT_EQ(Read(m_dir / "plain"), "x");
}

}  // namespace
