/*
 * Runs the settings-file reader and writer on real files and compares values, status codes and
 * whole file contents byte by byte. googletest builds a new fixture object for each test, and
 * SetUp gives it a folder and a settings path there. A typical test lays down raw bytes with Put,
 * which goes around the lock and the parser, changes them through the profile functions, and looks
 * at the result with Get. The later tests add faults, special files, leftover files, environment
 * variables and concurrent processes to that path.
 */
#include "common/platform/ProfileFile.h"

#include "common/platform/FileSystem.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

class ProfileFileTest : public testing::Test {
protected:
    // The folder is checked before the environment and the path are built on it; a fatal failure
    // here makes googletest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_dir.SetXdgEnvironment();
        m_path = m_dir / "Videvuva.ini";
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes it,
    // so the next call sees the complete file. Opening it this way also cuts off earlier content,
    // which lets loops call Put again for every case.
    void Put(const std::string& bytes) { std::ofstream(m_path, std::ios::binary) << bytes; }
    // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
    // returns a string. A failed read is still reported against the running test.
    std::string Get() {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(m_path, &bytes).ok());
        return bytes;
    }
    // ASSERT in a helper leaves only the helper: after a failed write the test is marked failed,
    // but its body runs on.
    void Write(const std::string& section, const std::string& key, const std::string& value) {
        const IoStatus status = WritePrivateProfileString(m_path, section, key, value);
        ASSERT_TRUE(status.ok()) << status.Message();
    }

    TestDir m_dir;
    std::string m_path;
};

TEST_F(ProfileFileTest, IntegersAreReadAsWindowsReadsThem) {
    // Each line feeds one reading rule. "w0" has blanks around the number, "sign" has a blank
    // after its sign and so no digits, the second "x" and the second section are duplicates that
    // must lose, the file mixes LF with CR LF, and the last line has no line end.
    Put("junk line without equals\n"
        "[Videvuva]\n"
        "x=12abc\n"
        "y=-5\n"
        "cx=abc\n"
        "cy=\n"
        "w0 =   42  \n"
        "w1=0x1F\n"
        "big=1234567890123456789012345678901234567890\n"
        "wrap=4294967295\n"
        "neg=-0x10\n"
        "plus=+7\n"
        "sign=- 5\n"
        "quoted=\"12\"\n"
        "blank=   \n"
        "x=77\n"
        "[videvuva]\n"
        "y=99\n"
        "[日記]\n"
        "X=8\r\n"
        "[ＡＢ]\n"
        "x=9");
    struct Case {
        const char* section;
        const char* key;
        int expected;
    };
    // Overflow keeps the low 32 bits: "big" ends in 0xCE3F0AD2, which is 3460238034 unsigned and,
    // less 4294967296, -834729262. "0x1F" is 31. The full-width letters differ only in case, yet
    // the lower-case name finds nothing, because only ASCII is folded.
    const Case cases[] = {
        {"Videvuva", "x", 12},
        {"Videvuva", "y", -5},
        {"Videvuva", "cx", 0},
        {"Videvuva", "cy", -1},
        {"Videvuva", "w0", 42},
        {"Videvuva", "w1", 31},
        {"Videvuva", "big", -834729262},
        {"Videvuva", "wrap", -1},
        {"Videvuva", "neg", -16},
        {"Videvuva", "plus", 7},
        {"Videvuva", "sign", 0},
        {"Videvuva", "quoted", 12},
        {"Videvuva", "blank", -1},
        {"VIDEVUVA", "X", 12},
        {"Videvuva", "missing", -1},
        {"Other", "x", -1},
        {"日記", "x", 8},
        {"ａｂ", "x", -1},
        {"ＡＢ", "x", 9},
        {"", "x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        EXPECT_EQ(GetPrivateProfileInt(m_path, c.section, c.key, -1), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileString(m_path, "Videvuva", "w0", "d"), "42");
    // An empty value counts as present for text but as missing for a number: the same "cy" gave
    // the default -1 in the table above.
    EXPECT_EQ(GetPrivateProfileString(m_path, "Videvuva", "cy", "d"), "");
    EXPECT_EQ(GetPrivateProfileString(m_path, "Videvuva", "none", "d"), "d");
    EXPECT_EQ(GetPrivateProfileInt(m_dir / "none.ini", "Videvuva", "x", 700), 700);
}

TEST_F(ProfileFileTest, WritesChangeOnlyWhatTheyWrite) {
    Put("; written by hand\n"
        "[A]\n"
        "x=1\n"
        "garbage line\n"
        "y = 2  \n"
        "x=3\n"
        "\n"
        "[B]\n"
        "cx=700\n"
        "[a]\n"
        "w0=5\n");
    // "a" finds the first section "[A]", not the later "[a]". Only the value part of "y = 2  " is
    // exchanged, so the blanks around '=' stay and the trailing ones go.
    Write("a", "y", "20");
    // The only "w0" is in the duplicate "[a]", which does not count, so the key is added to the
    // first section, ahead of the blank line that ends it.
    Write("A", "w0", "130");
    Write("B", "cx", "640");
    // A new section goes to the end of the file with a blank line before it.
    Write("日記", "x", "-4");
    EXPECT_EQ(Get(), "; written by hand\n"
                     "[A]\n"
                     "x=1\n"
                     "garbage line\n"
                     "y = 20\n"
                     "x=3\n"
                     "w0=130\n"
                     "\n"
                     "[B]\n"
                     "cx=640\n"
                     "[a]\n"
                     "w0=5\n"
                     "\n"
                     "[日記]\n"
                     "x=-4\n");
    EXPECT_EQ(GetPrivateProfileInt(m_path, "A", "x", 0), 1);
    EXPECT_EQ(GetPrivateProfileInt(m_path, "a", "w0", 0), 130);
}

// A section goes from its header to the next one, whatever its lines; a section that was last
// takes the blank line before it along; the rest of the file stays byte for byte.
TEST_F(ProfileFileTest, ASectionIsDeletedWithItsLinesAndNothingElse) {
    // A null `after` marks the case where no section matches and the file must keep its bytes.
    const struct {
        const char* section;
        const char* after;
    } cases[] = {
        {"a", "; by hand\r\n[B]\r\ncx=700\r\n\r\n[C]\r\nx=1\r\n"},
        {"B", "; by hand\r\n[A]\r\nx=1\r\ngarbage\r\n\r\n[C]\r\nx=1\r\n"},
        {"C", "; by hand\r\n[A]\r\nx=1\r\ngarbage\r\n\r\n[B]\r\ncx=700\r\n"},
        {"D", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const std::string before = "; by hand\r\n[A]\r\nx=1\r\ngarbage\r\n\r\n[B]\r\ncx=700\r\n\r\n[C]\r\nx=1\r\n";
        Put(before);
        // Starts without a value, so the comparison below relies on the call storing a result even
        // when it removes nothing.
        ProfileRemoval removal;
        ASSERT_TRUE(DeletePrivateProfileSection(m_path, c.section, &removal).ok());
        EXPECT_EQ(removal, c.after ? ProfileRemoval::Section : ProfileRemoval::Nothing);
        EXPECT_EQ(Get(), c.after ? c.after : before);
    }
}

// The lock file outlives an ordinary write and goes only together with the settings file. A delete
// with no file present must also leave no lock file behind.
TEST_F(ProfileFileTest, DeletingTheLastSectionRemovesTheFileAndItsLock) {
    Write("Diary", "x", "1");
    ASSERT_TRUE(std::filesystem::exists(ProfileLockPath(m_path)));
    ProfileRemoval removal;
    ASSERT_TRUE(DeletePrivateProfileSection(m_path, "diary", &removal).ok());
    EXPECT_EQ(removal, ProfileRemoval::SectionAndFile);
    EXPECT_FALSE(std::filesystem::exists(m_path));
    EXPECT_FALSE(std::filesystem::exists(ProfileLockPath(m_path)));
    // Nothing there: nothing to do, no file made.
    ASSERT_TRUE(DeletePrivateProfileSection(m_path, "diary", &removal).ok());
    EXPECT_EQ(removal, ProfileRemoval::Nothing);
    EXPECT_FALSE(std::filesystem::exists(ProfileLockPath(m_path)));
    // The next write works as on a first start.
    Write("Diary", "x", "2");
    EXPECT_EQ(Get(), "[Diary]\nx=2\n");
}

// Rewriting a key leaves it in its place. "new" arrives after "[Other]" exists and still has to
// land behind "w1", before the separating blank line.
TEST_F(ProfileFileTest, KeysStayInFirstWrittenOrder) {
    for (const char* key : {"x", "y", "cx", "cy", "w0", "w1"}) Write("Videvuva", key, "1");
    Write("Videvuva", "y", "2");
    Write("Videvuva", "x", "3");
    Write("Other", "x", "4");
    Write("Videvuva", "new", "5");
    EXPECT_EQ(Get(), "[Videvuva]\nx=3\ny=2\ncx=1\ncy=1\nw0=1\nw1=1\nnew=5\n\n[Other]\nx=4\n");
}

// Added lines take over the line end the file already uses, including the blank line put before a
// new section.
TEST_F(ProfileFileTest, CrLfFilesGetCrLfLines) {
    Put("[A]\r\nx=1\r\n");
    Write("A", "y", "2");
    Write("B", "x", "3");
    EXPECT_EQ(Get(), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nx=3\r\n");
}

// Files that are empty, binary, cut off or odd: reading gives the default or what is there,
// and a write keeps every byte that was there before.
TEST_F(ProfileFileTest, BadFilesSurviveAWrite) {
    // The binary case needs its explicit length: built from the bare literal, the string would end
    // at the first byte, which is zero. The 17 bytes are the 16 written ones and the literal's own
    // closing zero.
    const std::string cases[] = {
        "",
        "no newline at the end",
        "[Vide",
        std::string("\0\x01\xff\xfe[\x81]=\0=\n\n==\n[", 17),
        "[Videvuva]\nx=5",
        "[Videvuva\nx=6\n",
        "\n\n\n",
        "[]\nx=8\n",
    };
    for (const std::string& before : cases) {
        SCOPED_TRACE(testing::PrintToString(before));
        Put(before);
        const int old = GetPrivateProfileInt(m_path, "S", "x", -1);
        // None of the cases holds a section "S", however its odd lines are read, so the default
        // must come back.
        EXPECT_EQ(old, -1);
        Write("S", "x", "1");
        const std::string after = Get();
        // Comparing only the front allows for what the write adds behind it, such as a line end
        // after an unfinished last line.
        EXPECT_EQ(after.substr(0, before.size()), before);
        EXPECT_EQ(GetPrivateProfileInt(m_path, "S", "x", -1), 1);
        Write("S", "x", "2");
        EXPECT_EQ(GetPrivateProfileInt(m_path, "S", "x", -1), 2);
        // The second write swaps one digit for another. An equal size shows that it found the
        // section written before instead of appending a second one.
        EXPECT_EQ(Get().size(), after.size());
    }
    Put("[Videvuva]\nx=5");
    Write("Videvuva", "y", "6");
    EXPECT_EQ(Get(), "[Videvuva]\nx=5\ny=6\n");
}

TEST_F(ProfileFileTest, NamesThatCouldNotBeReadBackAreRefused) {
    Put("[A]\nx=1\n");
    // A line break would split a line in two, and in a value could even plant a header. "x=y" with
    // the value 1 would read back as key "x" with the value "y=1", a blank name trims to nothing,
    // and "[x]" starts like a header.
    const std::string bad[][3] = {
        {"a\nb", "x", "1"}, {"A", "x\r", "1"}, {"A", "x", "1\n[B]"}, {"A", "x=y", "1"},
        {"A", "", "1"},     {"A", "  ", "1"},  {"A", "[x]", "1"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(testing::PrintToString(b[0] + "/" + b[1] + "/" + b[2]));
        EXPECT_EQ(WritePrivateProfileString(m_path, b[0], b[1], b[2]).code, EINVAL);
    }
    EXPECT_EQ(Get(), "[A]\nx=1\n");
    // A section holding ']' or '=' reads back as itself instead of growing a new one per write.
    Write("a]b=c", "x", "1");
    // A reader that ended the name at the first ']' would look for "a", miss this section and
    // append another.
    Write("a]b=c", "x", "2");
    EXPECT_EQ(GetPrivateProfileInt(m_path, "a]b=c", "x", 0), 2);
    EXPECT_EQ(Get(), "[A]\nx=1\n\n[a]b=c]\nx=2\n");
}

// Several keys in one write give the file that one write per key would give.
TEST_F(ProfileFileTest, SeveralKeysAreWrittenAsOneWriteEachWouldWriteThem) {
    const ProfileKeyValues keys = {{"x", "10"}, {"y", "20"}, {"cx", "700"}, {"w0", "130"}};
    // Covers a missing section, a final line without line end, CR LF, keys in another order, a
    // duplicate section, trailing blank lines, and a file that already holds every value.
    const std::string cases[] = {
        "",
        "; only a comment",
        "[Other]\nx=1\n",
        "[Videvuva]\ncx=700\ny=2\n\n[Other]\nx=1\n",
        "[Videvuva]\r\nw0 = 5\r\nx=9",
        "[Videvuva]\nx=1\n[videvuva]\ny=2\n",
        "[Videvuva]\n\n\n",
        "[Videvuva]\nx=10\ny=20\ncx=700\nw0=130\n",
    };
    for (const std::string& before : cases) {
        SCOPED_TRACE(testing::PrintToString(before));
        Put(before);
        // The result of the single writes serves as the expected text, so the file is put back to
        // `before` ahead of the combined write.
        for (const auto& [key, value] : keys) Write("Videvuva", key, value);
        const std::string oneByOne = Get();
        Put(before);
        const IoStatus status = WritePrivateProfileStrings(m_path, "Videvuva", keys);
        ASSERT_TRUE(status.ok()) << status.Message();
        EXPECT_EQ(Get(), oneByOne);
        const ProfileSection section = ReadProfileSection(m_path, "VIDEVUVA");
        for (const auto& [key, value] : keys) EXPECT_EQ(section.GetString(key, "none"), value) << key;
    }
}

TEST_F(ProfileFileTest, SeveralKeysAreOneReplaceOrNone) {
    Put("[Videvuva]\nx=1\ny=2\n");
    struct stat before {};
    ASSERT_EQ(stat(m_path.c_str(), &before), 0);
    // Values the file already has: nothing is replaced.
    ASSERT_TRUE(WritePrivateProfileStrings(m_path, "Videvuva", {{"x", "1"}, {"y", "2"}}).ok());
    struct stat after {};
    ASSERT_EQ(stat(m_path.c_str(), &after), 0);
    // An atomic replace puts a new file under the name, with another inode. The same inode
    // therefore shows that no replace took place.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A full disk fails the one replace: no key is written.
    InjectWriteFaultForTesting(ENOSPC, 4);
    EXPECT_EQ(WritePrivateProfileStrings(m_path, "Videvuva", {{"x", "5"}, {"y", "6"}, {"cx", "7"}}).code, ENOSPC);
    InjectWriteFaultForTesting(0);
    EXPECT_EQ(Get(), "[Videvuva]\nx=1\ny=2\n");
    // One key that cannot be written refuses them all.
    EXPECT_EQ(WritePrivateProfileStrings(m_path, "Videvuva", {{"x", "5"}, {"y", "6\n[z]"}}).code, EINVAL);
    EXPECT_EQ(Get(), "[Videvuva]\nx=1\ny=2\n");
}

// A settings file that is no regular file reads as none and is left as it is: a FIFO would
// block the start, a device fill the memory.
TEST_F(ProfileFileTest, ASpecialFileIsLeftAloneAndGivesTheDefaults) {
    struct Case {
        const char* name;
        int (*make)(const char* path);
    };
    // Lambdas without captures convert to plain function pointers, which gives the three system
    // calls one signature. Each returns 0 on success.
    const Case cases[] = {
        {"FIFO", [](const char* p) { return mkfifo(p, 0600); }},
        {"link to the zero device", [](const char* p) { return symlink("/dev/zero", p); }},
        {"folder", [](const char* p) { return mkdir(p, 0700); }},
    };
    BoundedRead bounded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the object of the previous round, since creating over an existing name would
        // fail. For the symbolic link this removes the link itself, not the device behind it.
        std::filesystem::remove_all(m_path);
        ASSERT_EQ(c.make(m_path.c_str()), 0);
        // symlink_status does not follow links, so a link that a write had turned into a regular
        // file would show up as a changed type.
        const auto type = std::filesystem::symlink_status(m_path).type();
        EXPECT_EQ(GetPrivateProfileInt(m_path, "Videvuva", "cx", 700), 700);
        EXPECT_FALSE(WritePrivateProfileStrings(m_path, "Videvuva", {{"cx", "640"}}).ok());
        EXPECT_EQ(std::filesystem::symlink_status(m_path).type(), type);
    }
}

TEST_F(ProfileFileTest, AWriteRemovesWhatKilledWritesLeft) {
    Put("[Videvuva]\nx=1\n");
    // Only the first two names may go: the settings file's name behind a dot, then a dot and six
    // characters. ".Videvuva.ini.lock" has a four-letter ending and ".Other.ini.Ab3dE9" belongs to
    // another file, so both must stay.
    for (const char* name : {".Videvuva.ini.Ab3dE9", ".Videvuva.ini.000000", ".Videvuva.ini.lock", ".Other.ini.Ab3dE9"})
        TestDir::WriteBytes(m_dir / name, "left");
    Write("Videvuva", "x", "2");
    std::vector<DirEntry> entries;
    ASSERT_TRUE(ListDirectory(m_dir.Path(), &entries).ok());
    std::vector<std::string> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    // A folder lists its entries in no fixed order. The sort goes by bytes, which puts '.' before
    // 'V' and 'V' before 'r'.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".Other.ini.Ab3dE9", ".Videvuva.ini.lock", "Videvuva.ini",
                                               "Videvuva.ini.lock", "run"}));
}

TEST_F(ProfileFileTest, ProfilePathFollowsXdgConfigHome) {
    EXPECT_EQ(ProfilePath("Videvuva.ini"), m_dir / "config/Videvuva.ini");
    // Nothing in this test creates the config folder, so the write has to make it before it can
    // place the file and its lock there.
    const IoStatus status = WritePrivateProfileString(ProfilePath("Videvuva.ini"), "V", "x", "1");
    ASSERT_TRUE(status.ok()) << status.Message();
    EXPECT_EQ(GetPrivateProfileInt(m_dir / "config/Videvuva.ini", "V", "x", 0), 1);
    EXPECT_EQ(access((m_dir / "config/Videvuva.ini.lock").c_str(), F_OK), 0);

    m_dir.SetEnv("XDG_CONFIG_HOME", "relative/is/ignored");
    m_dir.SetEnv("HOME", m_dir / "home");
    EXPECT_EQ(ProfilePath("Videvuva.ini"), m_dir / "home/.config/Videvuva.ini");
    m_dir.SetEnv("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ProfilePath("Videvuva.ini"), m_dir / "home/.config/Videvuva.ini");

    // A relative home names no folder of the user's: the account's home is taken instead.
    m_dir.SetEnv("HOME", "relative-home");
    const passwd* account = getpwuid(getuid());
    ASSERT_TRUE(account && account->pw_dir && account->pw_dir[0] == '/');
    // With "/" as the home, plain joining would give "//.config", so the expected path drops that
    // slash. The HOME check at the end expects the same.
    const std::string accountHome = std::string(account->pw_dir) == "/" ? "" : account->pw_dir;
    EXPECT_EQ(ProfilePath("Videvuva.ini"), accountHome + "/.config/Videvuva.ini");
    m_dir.SetEnv("HOME", "/");
    EXPECT_EQ(ProfilePath("Videvuva.ini"), "/.config/Videvuva.ini");
}

// Twenty copies closing at once, each writing its six keys: every section keeps all of them.
TEST_F(ProfileFileTest, TwentyProcessesWritingAtOnceLoseNothing) {
    Put("; kept\n[Old]\nx=1\n");
    const char* keys[] = {"x", "y", "cx", "cy", "w0", "w1"};
    constexpr int kCopies = 20;
    // The pipe serves as a starting gate: no byte is ever sent, and the children wait in read
    // until every write end is closed.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int c = 0; c < kCopies; ++c) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child inherits a copy of the write end. Left open, that copy would keep its own
            // read, and those of the others, from ever seeing the end of the pipe.
            close(gate[1]);
            char byte;
            // A signal may interrupt the wait, and only then is it repeated; end of file returns 0
            // and lets the child go on.
            while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            // Every copy has its own section, so a lost update shows as a missing key and not as a
            // harmless overwrite. Values are told apart by c * 10 + k: copy 3 writes 32 for "cx",
            // whose k is 2.
            const std::string section = (c % 2 ? "日記" : "Folder") + std::to_string(c);
            int failures = 0;
            for (int k = 0; k < 6; ++k)
                failures += !WritePrivateProfileString(m_path, section, keys[k], std::to_string(c * 10 + k)).ok();
            // _exit skips the exit handlers and the flushing of stdio buffers copied from the
            // parent, and no destructor of the fixture runs in the child. The count is at most 6,
            // so it fits an exit status.
            _exit(failures);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);  // opens the gate for all of them at once
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = Get();
    // The 18 bytes are the 17 laid down at the start and the blank line before the first new
    // section.
    EXPECT_EQ(text.substr(0, 18), "; kept\n[Old]\nx=1\n\n");
    for (int c = 0; c < kCopies; ++c) {
        const std::string section = (c % 2 ? "日記" : "Folder") + std::to_string(c);
        std::string block = "[" + section + "]\n";
        for (int k = 0; k < 6; ++k) block += std::string(keys[k]) + "=" + std::to_string(c * 10 + k) + "\n";
        // Sections stand in whatever order the processes got the lock, so each block is searched
        // for. It must be in one piece, because a key is added to its own section even when other
        // sections follow.
        EXPECT_NE(text.find(block), std::string::npos) << section;
    }
    std::vector<DirEntry> entries;
    ASSERT_TRUE(ListDirectory(m_dir.Path(), &entries).ok());
    // rfind with position 0 matches only at the start of the name, so this rejects leftover
    // temporary files but accepts "Videvuva.ini.lock", which has no leading dot.
    for (const DirEntry& e : entries) EXPECT_NE(e.name.rfind(".Videvuva.ini.", 0), 0u) << e.name;
}

}  // namespace
