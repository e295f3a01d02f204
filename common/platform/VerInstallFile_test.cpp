/*
 * Checks the version records and the installer against real files in temporary folders. Small
 * helpers build stamps and program-like bytes with a stamp in the middle. The record tests read
 * them back; the installer tests put files in place, call VerInstallFile and compare the result
 * bits, the files' bytes and the folder's contents. Two tests fork: one needs a program that is
 * running, the other a user without root's rights.
 */
#include "common/platform/VerInstallFile.h"

#include "testing/TestDir.h"
#include "common/platform/VersionStamp.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// The defaults let a case change one property at a time, so that it raises one conflict bit.
VersionStamp Stamp(std::uint16_t major, std::uint16_t minor, std::uint16_t language = 0x0411,
                   std::uint16_t codePage = 932, const char* type = "app") {
    VersionStamp s;
    s.version[0] = major;
    s.version[1] = minor;
    s.language = language;
    s.codePage = codePage;
    s.type = type;
    return s;
}

// A program file: some bytes, the stamp (if any), more bytes.
std::string ProgramBytes(const std::string& tag, const std::optional<VersionStamp>& stamp) {
    // Two literals, because in one the E would be read as another hex digit of the escape.
    return "\x7f"
           "ELF " +
           tag + (stamp ? FormatVersionStamp(*stamp) : std::string()) + " tail " + tag;
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // A directory is listed in no fixed order; dot files are listed too, so a leftover temporary
    // copy shows.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(VersionStamp, FormattedRecordIsFoundInAFileAndReadBack) {
    TestDir dir;
    const VersionStamp s = Stamp(2, 10, 0x0411, 932);
    // Before and after the record: a false marker, and a record cut short.
    const std::string file = std::string(3 << 20, 'x') + VV_VERSION_STAMP_MARKER "version=1.0.0.0;" + '\0' +
                             ProgramBytes("a", s) + FormatVersionStamp(Stamp(9, 0));
    TestDir::WriteBytes(dir / "p", file);
    VersionStamp read;
    bool found = false;
    ASSERT_TRUE(ReadVersionStamp(dir / "p", &read, &found).ok());
    ASSERT_TRUE(found);
    EXPECT_EQ(read, s);
    EXPECT_EQ(FormatVersionStamp(read), FormatVersionStamp(s));
}

TEST(VersionStamp, RecordAcrossTheReadChunksIsFound) {
    TestDir dir;
    const std::string stamp = FormatVersionStamp(Stamp(3, 4));
    // This many bytes of the record fall in the reader's first chunk of 1 << 20 bytes, the rest in
    // the next; with size - 2, the last ';' and the NUL come later. If the chunk size changes,
    // these splits must follow it.
    for (std::size_t split : {std::size_t(1), std::size_t(5), stamp.size() - 2}) {
        SCOPED_TRACE(split);
        TestDir::WriteBytes(dir / "p", std::string((1 << 20) - split, 'y') + stamp);
        VersionStamp read;
        bool found = false;
        ASSERT_TRUE(ReadVersionStamp(dir / "p", &read, &found).ok());
        EXPECT_TRUE(found);
        EXPECT_EQ(read, Stamp(3, 4));
    }
}

TEST(VersionStamp, MalformedRecordsAreNotVersions) {
    const char* bad[] = {
        "version=2.10.0;language=0411;codepage=932;type=app;",        // three parts
        "version=2.10.0.0;language=411;codepage=932;type=app;",       // language not four digits
        "version=2.10.0.70000;language=0411;codepage=932;type=app;",  // part above 16 bits
        "version=2.10.0.0;language=0411;codepage=932;",               // no type
        "version=2.10.0.0;language=0411;codepage=932;type=app",       // no final ';'
        "version=2.10.0.0;language=0411;codepage=932;type=app;x=1;",  // unknown key
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        VersionStamp s;
        EXPECT_FALSE(ParseVersionStamp(text, &s));
    }
    TestDir dir;
    TestDir::WriteBytes(dir / "p", std::string(VV_VERSION_STAMP_MARKER) + bad[0] + '\0');
    VersionStamp s;
    // Starts true to show that the reader clears it: a marker with a malformed record is a
    // successful read that found nothing, unlike a file that cannot be opened.
    bool found = true;
    EXPECT_TRUE(ReadVersionStamp(dir / "p", &s, &found).ok());
    EXPECT_FALSE(found);
    EXPECT_EQ(ReadVersionStamp(dir / "missing", &s, &found).code, ENOENT);
}

// Source and installed copy by their stamps: what is installed, what the bits say, and that a
// refused file leaves the installed copy as it was and a temporary copy of the new one.
TEST(VerInstallFile, InstallsUnlessTheInstalledCopyIsNewerOrConflicts) {
    struct Case {
        const char* name;
        std::optional<VersionStamp> source;
        std::optional<VersionStamp> installed;  // nullopt + !present = no installed copy
        bool present;
        std::uint32_t bits;
    };
    // 2.10 against 2.9 shows that parts compare as numbers; as text, "2.10" would come first. An
    // installed 2.11 gives 4 | 2 | 1, which is 7. A stamp on one side only is not compared.
    const Case cases[] = {
        {"fresh install", Stamp(2, 10), std::nullopt, false, 0},
        {"older installed copy is replaced", Stamp(2, 10), Stamp(2, 9), true, 0},
        {"same version is replaced", Stamp(2, 10), Stamp(2, 10), true, 0},
        {"newer installed copy stays", Stamp(2, 10), Stamp(2, 11), true, VIF_SRCOLD | VIF_MISMATCH | VIF_TEMPFILE},
        {"other language", Stamp(2, 10), Stamp(2, 10, 0x0409), true, VIF_DIFFLANG | VIF_MISMATCH | VIF_TEMPFILE},
        {"other code page", Stamp(2, 10), Stamp(2, 10, 0x0411, 1252), true,
         VIF_DIFFCODEPG | VIF_MISMATCH | VIF_TEMPFILE},
        {"other type", Stamp(2, 10), Stamp(2, 10, 0x0411, 932, "dll"), true,
         VIF_DIFFTYPE | VIF_MISMATCH | VIF_TEMPFILE},
        {"files without versions are replaced", std::nullopt, std::nullopt, true, 0},
        {"installed copy without version", Stamp(1, 0), std::nullopt, true, 0},
        {"source without version", std::nullopt, Stamp(9, 0), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const std::string src = dir / "src", dest = dir / "dest";
        const std::string newBytes = ProgramBytes("new", c.source), oldBytes = ProgramBytes("old", c.installed);
        TestDir::WriteBytes(src + "/VIDEVUVA.EXE", newBytes);
        std::filesystem::create_directories(dest);
        if (c.present) TestDir::WriteBytes(dest + "/VIDEVUVA.EXE", oldBytes);
        // Not the name of any file here, so the read after a refusal shows that the call set its
        // own.
        std::string tmp = "garbage";
        EXPECT_EQ(VerInstallFile(0, "VIDEVUVA.EXE", "VIDEVUVA.EXE", src, dest, dest, &tmp), c.bits);
        if (c.bits == 0) {
            EXPECT_EQ(TestDir::ReadBytes(dest + "/VIDEVUVA.EXE"), newBytes);
            // The whole listing is compared, to show that no temporary copy stays.
            EXPECT_EQ(Names(dest), std::vector<std::string>{"VIDEVUVA.EXE"});
        } else {
            EXPECT_EQ(TestDir::ReadBytes(dest + "/VIDEVUVA.EXE"), oldBytes);
            ASSERT_FALSE(tmp.empty());
            EXPECT_EQ(tmp.find('/'), std::string::npos);
            EXPECT_EQ(TestDir::ReadBytes(dest + "/" + tmp), newBytes);
        }
        // A forced installation ignores versions.
        EXPECT_EQ(VerInstallFile(VIFF_FORCEINSTALL, "VIDEVUVA.EXE", "VIDEVUVA.EXE", src, dest, dest, &tmp), 0u);
        // After a refusal the first temporary copy is still in the folder, so just the program's
        // bytes are checked here.
        EXPECT_EQ(TestDir::ReadBytes(dest + "/VIDEVUVA.EXE"), newBytes);
    }
}

TEST(VerInstallFile, KeepsTheProgramExecutable) {
    TestDir dir;
    TestDir::WriteBytes(dir / "src/VIDEVUVA.EXE", "program");
    // Differs from the 0600 that mkostemp gives the copy, so the mode must have been carried over.
    ASSERT_EQ(chmod((dir / "src/VIDEVUVA.EXE").c_str(), 0755), 0);
    std::filesystem::create_directories(dir / "dest");
    std::string tmp;
    ASSERT_EQ(VerInstallFile(0, "VIDEVUVA.EXE", "VIDEVUVA.EXE", dir / "src", dir / "dest", dir / "dest", &tmp), 0u);
    struct stat st;
    ASSERT_EQ(stat((dir / "dest/VIDEVUVA.EXE").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(VerInstallFile, FailuresBeforeTheCopyLeaveNothing) {
    TestDir dir;
    std::filesystem::create_directories(dir / "src");
    std::filesystem::create_directories(dir / "dest");
    std::string tmp;
    EXPECT_EQ(VerInstallFile(0, "README.TXT", "README.TXT", dir / "src", dir / "dest", dir / "dest", &tmp),
              VIF_CANNOTREADSRC);
    TestDir::WriteBytes(dir / "src/README.TXT", "text");
    std::filesystem::create_directories(dir / "dest/README.TXT");  // a folder stands where the file goes
    EXPECT_EQ(VerInstallFile(0, "README.TXT", "README.TXT", dir / "src", dir / "dest", dir / "dest", &tmp),
              VIF_CANNOTREADDST);
    // A missing folder has no installed copy either, so the call passes that check and fails at
    // creating the temporary file (ENOENT).
    EXPECT_EQ(VerInstallFile(0, "README.TXT", "README.TXT", dir / "src", dir / "none", dir / "none", &tmp),
              VIF_CANNOTCREATE);
    EXPECT_EQ(Names(dir / "dest"), std::vector<std::string>{"README.TXT"});
    EXPECT_TRUE(tmp.empty());
}

// A running program cannot be replaced: the kernel refuses to open it for writing.
TEST(VerInstallFile, RunningProgramIsInUse) {
    TestDir dir;
    std::filesystem::create_directories(dir / "dest");
    std::filesystem::copy_file("/bin/sleep", dir / "dest/VIDEVUVA.EXE");
    TestDir::WriteBytes(dir / "src/VIDEVUVA.EXE", "new program");
    const std::string running = dir / "dest/VIDEVUVA.EXE";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Thirty seconds outlast the wait below, and end the child by itself if the parent dies
        // first.
        execl(running.c_str(), "VIDEVUVA.EXE", "30", static_cast<char*>(nullptr));
        // Reached if execl fails; _exit skips the cleanup that belongs to the parent's test run.
        _exit(127);
    }
    // Wait until the child runs the copy (its exe link points at it).
    const std::string exeLink = "/proc/" + std::to_string(child) + "/exe";
    // Until the exec is done the file is not in use and the install would succeed; 500 rounds of
    // 10 ms bound the wait to about five seconds.
    for (int i = 0; i < 500 && std::filesystem::read_symlink(exeLink).string() != running; ++i) usleep(10000);
    std::string tmp;
    const std::uint32_t bits =
        VerInstallFile(0, "VIDEVUVA.EXE", "VIDEVUVA.EXE", dir / "src", dir / "dest", dir / "dest", &tmp);
    // Stopped and reaped before the checks, so that a failing one leaves no process behind.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(bits, VIF_FILEINUSE | VIF_TEMPFILE);
    EXPECT_NE(TestDir::ReadBytes(running), "new program");
    EXPECT_EQ(TestDir::ReadBytes(dir / "dest" + ("/" + tmp)), "new program");
}

// A file this user may not write is write-protected (as a non-root user: root may write any).
TEST(VerInstallFile, ReadOnlyInstalledFileIsWriteProtected) {
    TestDir dir;
    TestDir::WriteBytes(dir / "src/README.TXT", "new");
    TestDir::WriteBytes(dir / "dest/README.TXT", "old");
    // The folder stays writable, so a rename would succeed; the file's mode alone is what must
    // stop the install.
    ASSERT_EQ(chmod((dir / "dest/README.TXT").c_str(), 0444), 0);
    // The child gives up root, so its new user must own the folders to create the temporary copy
    // there.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.Path().c_str(), 65534, 65534), 0);
        for (const char* p : {"src", "src/README.TXT", "dest", "dest/README.TXT"})
            ASSERT_EQ(chown((dir / p).c_str(), 65534, 65534), 0);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since without root it could no longer be changed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string tmp;
        const std::uint32_t bits =
            VerInstallFile(0, "README.TXT", "README.TXT", dir / "src", dir / "dest", dir / "dest", &tmp);
        const bool kept = TestDir::ReadBytes(dir / "dest/README.TXT") == "old";
        // A failed expectation in the child would not reach the parent, so the result travels as
        // the exit code: 0 good, 1 a wrong result, 2 root not given up.
        _exit(bits == (VIF_WRITEPROT | VIF_TEMPFILE) && kept && !tmp.empty() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(VerInstallFile, CopyInAnotherCurrentFolderIsRemovedAfterTheInstall) {
    TestDir dir;
    TestDir::WriteBytes(dir / "src/VIDEVUVA.HLP", "help 2");
    TestDir::WriteBytes(dir / "old/VIDEVUVA.HLP", "help 1");
    // dest starts empty and curDir is another folder, so the installed copy to look at and remove
    // is the one in old.
    std::filesystem::create_directories(dir / "dest");
    std::string tmp;
    EXPECT_EQ(VerInstallFile(0, "VIDEVUVA.HLP", "VIDEVUVA.HLP", dir / "src", dir / "dest", dir / "old", &tmp), 0u);
    EXPECT_EQ(TestDir::ReadBytes(dir / "dest/VIDEVUVA.HLP"), "help 2");
    EXPECT_FALSE(Exists(dir / "old/VIDEVUVA.HLP"));
}

}  // namespace
