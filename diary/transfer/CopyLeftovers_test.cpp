#include "diary/transfer/CopyLeftovers.h"

#include "diary/transfer/CopyTree.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class CopyLeftoversTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        for (int day = 1; day <= 20; ++day) {
            char name[32];
            std::snprintf(name, sizeof name, "/2001/03/%02d.pla", day);
            TestDir::WriteBytes(m_src + name, "day");
        }
        TestDir::WriteBytes(m_src + "/2001/03.hol", "04\r\n");
        fs::create_directories(m_dst);
    }
    // The hidden files below the destination: staged copies and markers.
    std::vector<std::string> Hidden() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(m_dst)) {
            const std::string name = e.path().filename().string();
            if (name[0] == '.') names.push_back(e.path().lexically_relative(m_dst).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A copy killed (SIGKILL) as its 12th file is about to be staged.
    void KilledCopy() {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            (void)CopyTree(m_src, m_dst, 0, [](std::size_t done, std::size_t) {
                if (done == 11) raise(SIGKILL);
                return true;
            });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    TestDir m_dir;
    std::string m_src = m_dir / "data";
    std::string m_dst = m_dir / "backup";
};

// The staged files of the killed copy go, and its marker; what only looks like them stays: other
// names, another user's file, a link, a file outside the date folders.
TEST_F(CopyLeftoversTest, AKilledCopysStagedFilesAreRemovedAndNothingElse) {
    KilledCopy();
    const std::vector<std::string> left = Hidden();
    ASSERT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.find("/.") != n.npos; }),
              11);  // 03.hol and ten days
    ASSERT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.rfind(".videvuva-copy.", 0) == 0; }),
              1);
    const std::vector<std::string> kept = {"2001/03/.15.pla.tmp", "2001/03/.15.pla.ABCDEFG", "notes/.15.pla.ABCDEF",
                                           "2001/03/.16.plaX.ABCDEF", "2001/03/.17.pla.ABCDEF"};
    for (const std::string& name : kept) TestDir::WriteBytes(m_dst + "/" + name, "mine");
    ASSERT_EQ(symlink("/etc/passwd", (m_dst + "/2001/03/.18.pla.ABCDEF").c_str()), 0);
    ASSERT_TRUE(TestDir::GiveToNonRoot(m_dst + "/2001/03/.17.pla.ABCDEF"));
    // Only root can give a file to another user; a non-root run owns .17 and sees it removed.
    const bool root = geteuid() == 0;

    EXPECT_EQ(RemoveCopyLeftovers(m_dst), root ? 11 : 12);
    std::vector<std::string> expected = {"2001/03/.15.pla.ABCDEFG", "2001/03/.15.pla.tmp", "2001/03/.16.plaX.ABCDEF",
                                         "2001/03/.18.pla.ABCDEF", "notes/.15.pla.ABCDEF"};
    if (root) expected.insert(expected.begin() + 3, "2001/03/.17.pla.ABCDEF");  // another user's
    EXPECT_EQ(Hidden(), expected);
    EXPECT_EQ(RemoveCopyLeftovers(m_dst), 0);  // the marker went with them
}

// While a copy into the folder runs (its marker locked), its staged files are never touched.
TEST_F(CopyLeftoversTest, ARunningCopysFilesStay) {
    KilledCopy();
    const std::size_t before = Hidden().size();
    CopyMarker running;
    ASSERT_TRUE(running.Place(m_dst).ok());
    EXPECT_EQ(RemoveCopyLeftovers(m_dst), 0);
    EXPECT_EQ(Hidden().size(), before + 1);
}

// The next copy into the same place finds them; afterwards only the copied files are there.
TEST_F(CopyLeftoversTest, TheNextCopyRemovesThem) {
    KilledCopy();
    const CopyReport report = CopyTree(m_src, m_dst, 0);
    EXPECT_EQ(report.nCopied, 21u);
    EXPECT_TRUE(Hidden().empty());
    EXPECT_EQ(TestDir::ReadBytes(m_dst + "/2001/03/20.pla"), "day");
}

}  // namespace
