/*
 * Runs the export and import commands on real files in a temporary folder, with a scripted sink in
 * place of the window. FakeSink gives preset answers and adds a word to its log for each call, so
 * one string comparison checks both what was asked and in which order. The fixture puts a
 * different page on each side, which lets the tests see a copy by the file that appears on the
 * other side. The commands read and write the globals g_strCurDir and g_bIndexStale, so SetUp sets
 * both before each test.
 */
#include "diary/transfer/DataTransfer.h"

#include "common/platform/DataFolder.h"
#include "testing/TestDir.h"
#include "diary/pages/PageFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Answers as the test says and writes down what was asked, in order.
class FakeSink : public TransferSink {
public:
    // The defaults agree to everything, so a test sets only the answers that matter to it. The
    // folder starts empty, which ends a command early, so a test that wants a copy must set it.
    bool save = true;
    bool choose = true;
    std::string folder;
    bool confirm = true;
    std::string log;

    bool SaveAll() override {
        log += "save;";
        return save;
    }
    // The folder is filled in even when the answer is Cancel. The Cancel rows therefore show that
    // the command goes by the return value and not by an empty string.
    bool ChooseFolder(std::string* strFolder) override {
        log += "folder;";
        *strFolder = folder;
        return choose;
    }
    bool Confirm(const std::string& strText) override {
        log += "confirm " + strText + ";";
        return confirm;
    }
    bool Progress(std::size_t nDone, std::size_t nTotal) override {
        // Only the call before the first file is logged, with the total, so the log stays the same
        // length however many files are copied.
        if (nDone == 0) log += "progress of " + std::to_string(nTotal) + ";";
        return true;
    }
    void CopyEnded() override { log += "ended;"; }
    void ShowToday() override { log += "today;"; }
    // The log takes only the problem flag; the wording is kept in reportText for the test that
    // checks the counts.
    void Report(const std::string& strText, const std::string&, bool bProblems) override {
        log += "report" + std::string(bProblems ? " with problems" : "") + ";";
        reportText = strText;
    }
    std::string reportText;
};

class DataTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here keeps the test body from running, so no command works on a folder
        // that was not made.
        ASSERT_TRUE(m_dir.ok());
        TestDir::WriteBytes(m_dir / "data/2001/03/15.pla", "at home");
        TestDir::WriteBytes(m_dir / "other/2001/03/16.pla", "brought in");
        g_strCurDir = m_dir / "data";
        g_bIndexStale = 0;
    }
    // The global outlives the fixture, so the path must not be left for a later test.
    void TearDown() override { g_strCurDir.clear(); }

    TestDir m_dir;
};

// Each row is one path through a command, from the first refusal to a full copy. A refused import
// still logs "today;" after the question, while a refused export logs nothing more.
TEST_F(DataTransferTest, WhatEachAnswerLeadsTo) {
    struct Case {
        const char* name;
        bool import;
        bool save, choose;
        std::string folder;  // relative to the test folder; "-": the data folder itself, "": none
        bool confirm;
        std::string log;  // "<f>" stands for the chosen folder
        bool copied;
    };
    const Case cases[] = {
        {"export: a page could not be saved", false, false, true, "other", true, "save;", false},
        {"export: Cancel in the browser", false, true, false, "other", true, "save;folder;", false},
        {"export: OK with nothing selected", false, true, true, "", true, "save;folder;", false},
        {"export: the data folder", false, true, true, "-", true, "save;folder;", false},
        {"export: Cancel in the question", false, true, true, "other", false,
         "save;folder;confirm <f> へ日記データをエクスポートします;", false},
        {"export", false, true, true, "other", true,
         "save;folder;confirm <f> へ日記データをエクスポートします;progress of 1;ended;report;", true},
        {"import: a page could not be saved", true, false, true, "other", true, "save;", false},
        {"import: Cancel in the browser", true, true, false, "other", true, "save;folder;", false},
        {"import: the data folder", true, true, true, "-", true, "save;folder;", false},
        {"import: Cancel in the question", true, true, true, "other", false,
         "save;folder;confirm <f> から日記データをインポートします;today;", false},
        {"import", true, true, true, "other", true,
         "save;folder;confirm <f> から日記データをインポートします;progress of 1;ended;today;report;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the copies are removed, the two source pages stay. A copy left by an earlier row
        // would make a later row find its file before the command had run.
        fs::remove_all(m_dir / "other/2001/03/15.pla");
        fs::remove_all(m_dir / "data/2001/03/16.pla");
        g_bIndexStale = 0;
        FakeSink sink;
        sink.save = c.save;
        sink.choose = c.choose;
        // "-" passes the very string in g_strCurDir, because the commands compare the folder byte
        // for byte.
        sink.folder = c.folder == "-" ? g_strCurDir : c.folder.empty() ? "" : m_dir / c.folder;
        sink.confirm = c.confirm;
        if (c.import)
            ImportDiary(sink);
        else
            ExportDiary(sink);
        std::string log = c.log;
        // Rows that end before the question have no "<f>" and are compared as written.
        if (const std::size_t at = log.find("<f>"); at != std::string::npos) log.replace(at, 3, sink.folder);
        EXPECT_EQ(sink.log, log);
        const bool copied = fs::exists(c.import ? m_dir / "data/2001/03/16.pla" : m_dir / "other/2001/03/15.pla");
        EXPECT_EQ(copied, c.copied);
        // The flag was cleared for this row, so a 1 can only come from this import.
        EXPECT_EQ(g_bIndexStale, c.import && c.copied ? 1 : 0);
    }
}

TEST_F(DataTransferTest, TheReportSaysWhatWasDone) {
    // A second file beside the page of SetUp makes the export count 2. Both stay in the data
    // folder, so the import below meets the same 2 files.
    TestDir::WriteBytes(m_dir / "data/2001/03.hol", "04\n");
    FakeSink sink;
    sink.folder = m_dir / "other";
    ExportDiary(sink);
    EXPECT_EQ(sink.reportText, "エクスポートが終わりました。\n"
                               "コピーしたファイル: 2 件\n"
                               "飛ばしたファイル: 0 件\n"
                               "コピーできなかったファイル: 0 件");

    // Through a link to the data folder: all skipped.
    fs::create_directory_symlink(m_dir / "data", m_dir / "link");
    // The link's path differs from g_strCurDir as text, so the command does not end early and the
    // copy itself has to notice that source and target are one file.
    sink.folder = m_dir / "link";
    ImportDiary(sink);
    EXPECT_EQ(sink.reportText, "インポートが終わりました。\n"
                               "コピーしたファイル: 0 件\n"
                               "飛ばしたファイル: 2 件（コピー先と同じファイル）\n"
                               "コピーできなかったファイル: 0 件");
}

}  // namespace
