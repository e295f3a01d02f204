/*
 * Exercises folder listing, whole-file reads, atomic replaces and path joining against a real file
 * system, using GoogleTest. The fixture supplies a test folder and small helpers to write, read,
 * list and query files, and tests compare the returned code and step as well as what is left on
 * disk. Failures that are hard to provoke are armed through process-wide fault settings, which the
 * next replace consumes, so arming must come directly before the call under test. Settings that
 * belong to the whole process, such as the umask and the working folder, are put back before the
 * assertions that may leave the test early.
 */
#include "common/platform/FileSystem.h"

#include "testing/TestDir.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

class FileSystemTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs in a folder that
    // could not be set up.
    void SetUp() override { ASSERT_TRUE(m_dir.ok()); }
    // The faults are globals of the process. A test that stops between arming one and the replace
    // that consumes it would otherwise pass the fault on to the next test.
    void TearDown() override {
        InjectWriteFaultForTesting(0);
        InjectReplaceFaultForTesting(ReplaceStep::None, 0);
    }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes it,
    // so the bytes can be read as soon as this returns. An existing file is truncated in place and
    // keeps its mode and inode.
    void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    // Goes through ReadWholeFile itself. A failing read is recorded without stopping the test and
    // yields an empty string, because the output is cleared first.
    std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, &bytes).ok()) << path;
        return bytes;
    }
    // Sorted, since a listing has no fixed order. Names that start with a dot are included, which
    // is how the tests notice a temporary file left behind.
    std::vector<std::string> Names(const std::string& path) {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(ListDirectory(path, &entries).ok());
        std::vector<std::string> names;
        for (const DirEntry& e : entries) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Follows links, so a link gives its target's mode. The status starts zeroed, so a missing
    // file gives 0.
    mode_t Mode(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    // GoogleTest builds a new fixture object for each test, so tests do not share this folder
    // object.
    TestDir m_dir;
};

TEST_F(FileSystemTest, ListDirectoryTellsFoldersFromRegularFiles) {
    ASSERT_EQ(mkdir((m_dir / "2001").c_str(), 0777), 0);
    Write(m_dir / "05.pla", "x");
    // A relative link target is resolved from the folder that holds the link, so the bare name is
    // enough.
    ASSERT_EQ(symlink("2001", (m_dir / "link-folder").c_str()), 0);
    ASSERT_EQ(symlink("05.pla", (m_dir / "link-file").c_str()), 0);
    ASSERT_EQ(symlink("missing", (m_dir / "dangling").c_str()), 0);
    ASSERT_EQ(mkfifo((m_dir / "fifo").c_str(), 0600), 0);
    Write(m_dir / "日記.dia", "");

    std::vector<DirEntry> entries;
    ASSERT_TRUE(ListDirectory(m_dir.Path(), &entries).ok());
    // Keyed by name to be independent of the listing's order; the pair is folder first, regular
    // file second.
    std::map<std::string, std::pair<bool, bool>> got;
    for (const DirEntry& e : entries) got[e.name] = {e.isFolder, e.isFile};
    // A link takes the kind of what it leads to. The dangling link and the FIFO are neither kind,
    // yet they are still listed.
    const std::map<std::string, std::pair<bool, bool>> expected = {
        {"2001", {true, false}},      {"05.pla", {false, true}},    {"link-folder", {true, false}},
        {"link-file", {false, true}}, {"dangling", {false, false}}, {"fifo", {false, false}},
        {"日記.dia", {false, true}},
    };
    // Comparing whole maps also catches an extra name, such as "." or "..", and a missing one.
    EXPECT_EQ(got, expected);
}

TEST_F(FileSystemTest, ListDirectoryOfAMissingFolderFails) {
    // Starts with one entry, so that the empty result shows the list is cleared on failure too.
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
    // mkdir gives EEXIST for a regular file as well; the read below shows that its content is
    // untouched.
    EXPECT_TRUE(CreateFolder(m_dir / "file").ok());
    EXPECT_EQ(Read(m_dir / "file"), "x");

    // Missing parents are not created: "none" does not exist, so mkdir fails with ENOENT.
    const IoStatus status = CreateFolder(m_dir / "none/02");
    EXPECT_EQ(status.code, ENOENT);
    EXPECT_EQ(status.step, "mkdir");
    EXPECT_EQ(status.path, m_dir / "none/02");
}

TEST_F(FileSystemTest, ReadWholeFileReadsEveryByte) {
    std::string big(200000, 'a');
    // A zero byte near the start would cut the content short if it were handled as a C string; the
    // non-ASCII last byte shows that the end arrives intact.
    big[5] = '\0';
    big[199999] = '\x81';
    Write(m_dir / "big", big);
    EXPECT_EQ(Read(m_dir / "big"), big);

    std::string out = "old";
    EXPECT_EQ(ReadWholeFile(m_dir / "none", &out).code, ENOENT);
    EXPECT_EQ(out, "");
}

TEST_F(FileSystemTest, OnlyRegularFilesAreRead) {
    struct Case {
        const char* name;
        // Makes the file and returns 0 on success, as mkdir and mkfifo do. The lambdas capture
        // nothing, so they convert to this plain pointer.
        int (*make)(const std::string& path);
        int code;
        const char* step;
    };
    const Case cases[] = {
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0700); }, EISDIR, "read folder"},
        {"FIFO without a writer", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }, EINVAL, "read FIFO"},
        {"link to the zero device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()); }, EINVAL,
         "read device"},
        {"socket",
         [](const std::string& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The >= keeps one byte for the terminating zero. A test folder with too long a path
             // thus fails at the assertion on make.
             if (p.size() >= sizeof address.sun_path) return -1;
             p.copy(address.sun_path, p.size());
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             // bind creates the socket's file, which stays after the descriptor is closed. Opening
             // such a file fails with ENXIO, so the read ends at step "open", before the type
             // check.
             const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             close(fd);
             return bound;
         },
         ENXIO, "open"},
    };
    BoundedRead bounded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name is also its file name, so names must be unique and must not contain a
        // slash.
        const std::string path = m_dir / c.name;
        ASSERT_EQ(c.make(path), 0) << std::strerror(errno);
        std::string out = "old";
        const IoStatus status = ReadWholeFile(path, &out);
        EXPECT_EQ(status.code, c.code) << status.Message();
        EXPECT_EQ(status.step, c.step);
        EXPECT_EQ(out, "");
        std::vector<char> buffer;
        // Starts at 1, so that 0 afterwards proves the length is reset on failure.
        std::size_t length = 1;
        EXPECT_EQ(ReadWholeFileInto(path, &buffer, &length).code, c.code);
        EXPECT_EQ(length, 0u);
    }
}

TEST_F(FileSystemTest, ReadWholeFileIntoKeepsTheBufferAndReadsTheFileOnly) {
    Write(m_dir / "long", std::string(50000, 'l'));
    Write(m_dir / "short", "abc");
    std::vector<char> buffer;
    std::size_t length = 0;
    ASSERT_TRUE(ReadWholeFileInto(m_dir / "long", &buffer, &length).ok());
    EXPECT_EQ(length, 50000u);
    // Overwrites just the first three bytes. The buffer stays at 50000 with old content behind
    // them, so only the length tells where the file ends.
    ASSERT_TRUE(ReadWholeFileInto(m_dir / "short", &buffer, &length).ok());
    EXPECT_EQ(std::string(buffer.data(), length), "abc");
    EXPECT_EQ(buffer.size(), 50000u);
}

TEST_F(FileSystemTest, ReplaceCreatesAFileWithTheUmaskedMode) {
    // 0666 less 027 is 0640. The umask is put back before the first assertion, which would return
    // from the test and leave it changed.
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
    // 0604 differs from the 0644 that a new file gets under the common umask 022, so it has to
    // come from the old file.
    chmod((m_dir / "05.pla").c_str(), 0604);
    ASSERT_TRUE(ReplaceFileAtomically(m_dir / "05.pla", "new").ok());
    EXPECT_EQ(Read(m_dir / "05.pla"), "new");
    EXPECT_EQ(Mode(m_dir / "05.pla"), 0604u);
    // Empty content skips the write loop, and the empty temporary file is still renamed into
    // place.
    ASSERT_TRUE(ReplaceFileAtomically(m_dir / "05.pla", "").ok());
    EXPECT_EQ(Read(m_dir / "05.pla"), "");
}

TEST_F(FileSystemTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    Write(m_dir / "05.pla", "old text");
    // The new text has 16 bytes: 0 fails before anything is written, 3 fails after a partial
    // write, and 100 lies past the end, so the fault strikes once all 16 are written.
    for (std::size_t after : {std::size_t{0}, std::size_t{3}, std::size_t{100}}) {
        SCOPED_TRACE(after);
        // Armed in each pass, because a replace resets the fault code to 0 when it starts.
        InjectWriteFaultForTesting(ENOSPC, after);
        const IoStatus status = ReplaceFileAtomically(m_dir / "05.pla", "new text, longer");
        EXPECT_EQ(status.code, ENOSPC);
        EXPECT_EQ(status.step, "write");
        EXPECT_EQ(status.path, m_dir / "05.pla");
        EXPECT_EQ(Read(m_dir / "05.pla"), "old text");
        EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});
    }
    // The fault hits one write only.
    EXPECT_TRUE(ReplaceFileAtomically(m_dir / "05.pla", "new").ok());
    EXPECT_EQ(Read(m_dir / "05.pla"), "new");

    // With no old file, a failed write must leave neither the new name nor a temporary file.
    InjectWriteFaultForTesting(EIO, 0);
    EXPECT_EQ(ReplaceFileAtomically(m_dir / "06.pla", "x").code, EIO);
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});
}

// Ignoring a failing flush or rename would report a save that did not happen.
TEST_F(FileSystemTest, AFailedFlushOrRenameIsReportedAndKeepsTheOldFile) {
    Write(m_dir / "05.pla", "old text");
    const struct {
        ReplaceStep step;
        int code;
        // The step name expected in the status.
        const char* name;
    } cases[] = {{ReplaceStep::Fsync, EIO, "fsync"}, {ReplaceStep::Rename, EXDEV, "rename"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InjectReplaceFaultForTesting(c.step, c.code);
        const IoStatus status = ReplaceFileAtomically(m_dir / "05.pla", "new text");
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(status.step, c.name);
        EXPECT_EQ(status.path, m_dir / "05.pla");
        EXPECT_EQ(Read(m_dir / "05.pla"), "old text");
        EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});
        // A file that was not there before stays missing.
        InjectReplaceFaultForTesting(c.step, c.code);
        EXPECT_EQ(ReplaceFileAtomically(m_dir / "06.pla", "x").code, c.code);
        EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});
    }
    // The fault hits one replace only.
    EXPECT_TRUE(ReplaceFileAtomically(m_dir / "05.pla", "new").ok());
    EXPECT_EQ(Read(m_dir / "05.pla"), "new");
}

TEST_F(FileSystemTest, ReplaceReportsTheFailingStep) {
    // A path that lstat cannot find is taken for a new file, so the missing folder shows only when
    // the temporary file is created. The status names the requested path, not the temporary one.
    const IoStatus noFolder = ReplaceFileAtomically(m_dir / "none/05.pla", "x");
    EXPECT_EQ(noFolder.code, ENOENT);
    EXPECT_EQ(noFolder.step, "create");
    EXPECT_EQ(noFolder.path, m_dir / "none/05.pla");

    ASSERT_EQ(mkdir((m_dir / "05.pla").c_str(), 0777), 0);
    Write(m_dir / "05.pla/inside", "");
    const IoStatus ontoFolder = ReplaceFileAtomically(m_dir / "05.pla", "x");
    EXPECT_EQ(ontoFolder.code, EISDIR);
    // This step shows that the refusal comes before any temporary file is made; a failure at the
    // rename would say "rename".
    EXPECT_EQ(ontoFolder.step, "replace folder");
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"05.pla"});

    // A rename would silently put a regular file in the FIFO's place, so its type has to be
    // checked beforehand.
    ASSERT_EQ(mkfifo((m_dir / "06.pla").c_str(), 0600), 0);
    const IoStatus ontoFifo = ReplaceFileAtomically(m_dir / "06.pla", "x");
    EXPECT_EQ(ontoFifo.code, EINVAL);
    EXPECT_EQ(ontoFifo.step, "replace FIFO");
    struct stat st {};
    ASSERT_EQ(lstat((m_dir / "06.pla").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FileSystemTest, ANewFileIsAlwaysReadableAndWritableByItsOwner) {
    // Umask and resulting mode. 0666 less 0277 leaves 0400, and adding 0600 gives 0600; 0777
    // leaves nothing, which also ends as 0600.
    const std::pair<mode_t, mode_t> cases[] = {{022, 0644}, {027, 0640}, {0277, 0600}, {0777, 0600}};
    for (const auto& [mask, mode] : cases) {
        SCOPED_TRACE(mask);
        // Without this the second pass would find the first pass's file and keep its mode 0644
        // instead of applying the umask.
        unlink((m_dir / "new.hol").c_str());
        const mode_t old = umask(mask);
        const IoStatus status = ReplaceFileAtomically(m_dir / "new.hol", "04\r\n");
        umask(old);
        ASSERT_TRUE(status.ok()) << status.Message();
        EXPECT_EQ(Mode(m_dir / "new.hol"), mode);
    }
}

// A page that is a link stays one: the file it points to gets the new text, in its own folder.
TEST_F(FileSystemTest, ALinkIsSavedThrough) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it points to
    };
    const Case cases[] = {
        {"relative", {{"a/05.pla", "../b/target.pla"}}},
        {"absolute", {{"a/05.pla", m_dir / "b/target.pla"}}},
        {"a link to a link", {{"a/05.pla", "mid"}, {"a/mid", "../b/target.pla"}}},
        {"through a linked folder", {{"a/05.pla", "../c/target.pla"}, {"c", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all does not follow links, so "c" goes as a link, and a name that is not there is
        // no error.
        std::filesystem::remove_all(m_dir / "a");
        std::filesystem::remove_all(m_dir / "b");
        std::filesystem::remove_all(m_dir / "c");
        ASSERT_EQ(mkdir((m_dir / "a").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((m_dir / "b").c_str(), 0755), 0);
        Write(m_dir / "b/target.pla", "old");
        // A mode that must survive on the target: a replace through the link takes it from the
        // final file, not from the link.
        chmod((m_dir / "b/target.pla").c_str(), 0640);
        for (const auto& [link, to] : c.links) ASSERT_EQ(symlink(to.c_str(), (m_dir / link).c_str()), 0);

        const IoStatus status = ReplaceFileAtomically(m_dir / "a/05.pla", "new");
        ASSERT_TRUE(status.ok()) << status.Message();
        EXPECT_EQ(Read(m_dir / "b/target.pla"), "new");
        EXPECT_EQ(Mode(m_dir / "b/target.pla"), 0640u);
        // Had the rename gone over the given path, the link would now be a regular file and
        // read_symlink would throw.
        for (const auto& [link, to] : c.links) {
            EXPECT_EQ(std::filesystem::read_symlink(m_dir / link), to);
        }
        // The temporary file is made beside the target, not beside the link, so this is the folder
        // where one could be left.
        EXPECT_EQ(Names(m_dir / "b"), std::vector<std::string>{"target.pla"});
    }
}

TEST_F(FileSystemTest, ADanglingLinkIsRefused) {
    ASSERT_EQ(symlink("gone/05.pla", (m_dir / "05.pla").c_str()), 0);
    // The folder is there and only the file in it is missing, so creating the target would have
    // been possible; the empty listing below shows that it was not done.
    ASSERT_EQ(mkdir((m_dir / "gone").c_str(), 0755), 0);
    const IoStatus status = ReplaceFileAtomically(m_dir / "05.pla", "text");
    EXPECT_EQ(status.code, ENOENT);
    EXPECT_EQ(status.step, "follow link");
    EXPECT_EQ(Names(m_dir.Path()), (std::vector<std::string>{"05.pla", "gone"}));
    EXPECT_TRUE(Names(m_dir / "gone").empty());
    EXPECT_EQ(std::filesystem::read_symlink(m_dir / "05.pla"), "gone/05.pla");
}

// The rename would go through, as the folder may be written; the file itself may not.
TEST_F(FileSystemTest, AFileThisUserMayNotWriteIsNotReplaced) {
    struct Case {
        const char* name;
        mode_t mode;
        bool viaLink;
        // The expected errno, 0 for a replace that succeeds.
        int code;
    };
    const Case cases[] = {
        {"read-only", 0444, false, EACCES},
        {"read-only behind a link", 0444, true, EACCES},
        {"no permissions at all", 0, false, EACCES},
        {"writable", 0644, false, 0},
    };
    ASSERT_EQ(mkdir((m_dir / "02").c_str(), 0755), 0);
    ASSERT_TRUE(TestDir::GiveToNonRoot(m_dir / "02"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(m_dir / "02/05.pla", "old");
        ASSERT_EQ(chmod((m_dir / "02/05.pla").c_str(), c.mode), 0);
        ASSERT_TRUE(TestDir::GiveToNonRoot(m_dir / "02/05.pla"));
        const std::string path = c.viaLink ? m_dir / "02/link.pla" : m_dir / "02/05.pla";
        if (c.viaLink) {
            ASSERT_EQ(symlink("05.pla", path.c_str()), 0);
        }
        // Root passes the write check whatever the file's mode, so the replace has to run as an
        // ordinary user. 255 is kept apart as the sign that root could not be given up.
        const int code = m_dir.RunAsNonRoot([&] { return ReplaceFileAtomically(path, "new").code; });
        ASSERT_NE(code, 255) << "could not give up root";
        EXPECT_EQ(code, c.code);
        // Mode 0 would stop an ordinary user from reading the file here and from rewriting it in
        // the next pass.
        chmod((m_dir / "02/05.pla").c_str(), 0644);
        EXPECT_EQ(Read(m_dir / "02/05.pla"), c.code == 0 ? "new" : "old");
        std::vector<std::string> names = {"05.pla"};
        if (c.viaLink) names.push_back("link.pla");
        EXPECT_EQ(Names(m_dir / "02"), names);
        // The next pass expects "05.pla" alone in the folder.
        if (c.viaLink) unlink(path.c_str());
    }
}

// What replaces killed before their rename left beside the file goes; nothing else.
TEST_F(FileSystemTest, LeftoverTemporaryFilesOfTheFileAreRemovedAtItsNextReplace) {
    ASSERT_EQ(mkdir((m_dir / "02").c_str(), 0755), 0);
    const std::vector<std::string> removed = {".05.pla.Ab3dE9", ".05.pla.zzzzzz", ".05.pla.000000"};
    // Near misses of the form: five or seven characters at the end, a character that is no letter
    // or digit, another file's name, a missing or doubled leading dot, nothing after the last dot.
    // "05.pla" itself is the file being replaced.
    const std::vector<std::string> kept = {
        "05.pla",         ".05.pla.Ab3dE", ".05.pla.Ab3dE90", ".05.pla.Ab-dE9", ".05.pla.Ab3dE9~",
        ".06.pla.Ab3dE9", "05.pla.Ab3dE9", "..05.pla.Ab3dE9", ".05.dia.Ab3dE9", ".05.pla.",
    };
    for (const std::string& name : removed) Write(m_dir / ("02/" + name), "torn");
    for (const std::string& name : kept) Write(m_dir / ("02/" + name), "kept");
    // Of the right form, but no regular file of this user: kept.
    ASSERT_EQ(mkdir((m_dir / "02/.05.pla.Folder").c_str(), 0755), 0);
    // It points to a regular file, so it would be deleted if the check followed links.
    ASSERT_EQ(symlink("05.pla", (m_dir / "02/.05.pla.Link00").c_str()), 0);
    ASSERT_EQ(mkfifo((m_dir / "02/.05.pla.Fifo00").c_str(), 0600), 0);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {".05.pla.Folder", ".05.pla.Link00", ".05.pla.Fifo00"});
    // Giving a file to another user takes root, so the case of a foreign owner is added only then.
    if (geteuid() == 0) {
        Write(m_dir / "02/.05.pla.Other0", "someone else's");
        ASSERT_TRUE(TestDir::GiveToNonRoot(m_dir / "02/.05.pla.Other0"));
        expected.push_back(".05.pla.Other0");
    }

    ASSERT_TRUE(ReplaceFileAtomically(m_dir / "02/05.pla", "new").ok());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(m_dir / "02"), expected);
    EXPECT_EQ(Read(m_dir / "02/05.pla"), "new");
    for (const std::string& name : kept) {
        // This one holds the new text, checked above.
        if (name != "05.pla") {
            EXPECT_EQ(Read(m_dir / ("02/" + name)), "kept") << name;
        }
    }
}

TEST_F(FileSystemTest, ReplaceWorksOnARelativePath) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The working folder belongs to the whole process, so it is restored before the replace's
    // status is asserted.
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    // Without a slash the folder becomes "." and the temporary file is created under a bare name
    // in the working folder.
    const IoStatus status = ReplaceFileAtomically("plain", "x");
    ASSERT_EQ(chdir(old), 0);
    ASSERT_TRUE(status.ok()) << status.Message();
    EXPECT_EQ(Read(m_dir / "plain"), "x");
}

TEST(JoinPath, PutsOneSeparatorBetweenFolderAndName) {
    const struct {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/home/u", "Diary", "/home/u/Diary"},
        {"/home/u/", "Diary", "/home/u/Diary"},
        {"/", "Diary", "/Diary"},
        {"", "Diary", "/Diary"},  // the root with its '/' removed
        {"/media/usb/", ".videvuva-copy.XXXXXX", "/media/usb/.videvuva-copy.XXXXXX"},
        {"relative", "05.pla", "relative/05.pla"},
        {"/home/u", "", "/home/u/"},
        {"", "", "/"},
    };
    // A slash is added unless the folder already ends in one. An empty folder therefore gives a
    // path from the root, and an empty name leaves a trailing slash.
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

}  // namespace
