/*
 * Tests the path from command strings to working menu entries: first the parser and the escaping
 * by themselves, then MenuService with a DesktopMenu whose folders lie in a temporary folder. The
 * fixture gets its commands from the installer's own ProgramGroupCommands and ItemCommands, so
 * both ends of the conversation are tested against each other without a socket. Results are judged
 * by reading the files, by desktop-file-validate and by launching entries with gio, so both tools
 * have to be installed where the tests run.
 */
#include "setup/menu/MenuService.h"

#include "testing/TestDir.h"
#include "res/setup/SetupResources.h"
#include "setup/ProgramGroup.h"
#include "testing/SetupTestSupport.h"
#include "setup/menu/DesktopEntry.h"
#include "setup/menu/DesktopMenu.h"
#include "setup/menu/ProgmanCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Inside quotes a doubled quote stands for one, and commas, brackets and parentheses are plain
// text. Spaces around names and brackets do not count, and a command may come with empty
// parentheses or none.
TEST(ProgmanCommand, CommandStringsReadAsTheirArguments) {
    struct Case {
        const char* text;
        std::vector<ProgmanCommand> commands;
    };
    const Case cases[] = {
        {"[CreateGroup(\"Videvuva\", Videvuva.GRP)]", {{"CreateGroup", {"Videvuva", "Videvuva.GRP"}}}},
        {"[ShowGroup(\"Videvuva\", 1)][ReplaceItem(\"Diary\")]",
         {{"ShowGroup", {"Videvuva", "1"}}, {"ReplaceItem", {"Diary"}}}},
        {"[AddItem(\"/a/say \"\"hi\"\", (1)/X.EXE\", \"a,b]\")]", {{"AddItem", {"/a/say \"hi\", (1)/X.EXE", "a,b]"}}}},
        {" [ Reload ] [Exit()]", {{"Reload", {}}, {"Exit", {}}}},
        {"[AddItem(\"\", \"\")]", {{"AddItem", {"", ""}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ProgmanCommand> got;
        ASSERT_TRUE(ParseProgmanCommands(c.text, &got));
        EXPECT_EQ(got, c.commands);
    }
    // In order: an empty string, no brackets, an open quote, an open parenthesis, no name, a quote
    // inside a bare argument, and text after the last command.
    for (const char* bad :
         {"", "CreateGroup(x)", "[CreateGroup(\"x)]", "[CreateGroup(x]", "[(x)]", "[A(x\"y)]", "[A(x)] junk"}) {
        SCOPED_TRACE(bad);
        std::vector<ProgmanCommand> got;
        EXPECT_FALSE(ParseProgmanCommands(bad, &got));
    }
}

// The two result columns differ because Exec text goes through quoting and then value escaping.
// For back\slash the value has two backslashes; as an argument it has two after quoting and four
// after escaping. '%' is doubled in the Exec column alone, and the leading space needs no \s there
// because the quote comes first.
TEST(DesktopEntry, ValuesAndExecArgumentsAreEscaped) {
    struct Case {
        const char* text;
        const char* value;  // as a string value
        const char* exec;   // as one quoted Exec argument, then escaped as a value
    };
    const Case cases[] = {
        {"/home/u/Diary", "/home/u/Diary", "\"/home/u/Diary\""},
        {" lead", "\\slead", "\" lead\""},
        {"a b\"c", "a b\"c", "\"a b\\\\\"c\""},
        {"100% $HOME `x`", "100% $HOME `x`", "\"100%% \\\\$HOME \\\\`x\\\\`\""},
        {"back\\slash", "back\\\\slash", "\"back\\\\\\\\slash\""},
        {"line\nbreak\ttab", "line\\nbreak\\ttab", "\"line\\nbreak\\ttab\""},
        {"日記", "日記", "\"日記\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string value, exec;
        ASSERT_TRUE(EscapeDesktopValue(c.text, &value));
        EXPECT_EQ(value, c.value);
        ASSERT_TRUE(EscapeDesktopValue(QuoteExecArgument(c.text), &exec));
        EXPECT_EQ(exec, c.exec);
    }
    std::string out;
    // The bell is 0x07, a control character without an escape of its own; the next case starts
    // with 0xFF, which can never begin a UTF-8 character.
    EXPECT_FALSE(EscapeDesktopValue("bell\a", &out));
    EXPECT_FALSE(EscapeDesktopValue("\xff\xfe", &out));
    EXPECT_FALSE(EscapeDesktopValue("\xe6\x97", &out));  // a character cut short
    // An Exec line: plain words as they are, every other argument quoted, an empty one too.
    ASSERT_TRUE(ExecValue({"prog", ""}, &out));
    // Without its quotes the empty argument would vanish from the line.
    EXPECT_EQ(out, "prog \"\"");
    ASSERT_TRUE(ExecValue({"/opt/Videvuva/VIDEVUVA.EXE", "a b", "-x"}, &out));
    EXPECT_EQ(out, "/opt/Videvuva/VIDEVUVA.EXE \"a b\" -x");
    EXPECT_EQ(DesktopFileId("Diary"), "Diary");
    EXPECT_EQ(DesktopFileId("a b"), "a_20b");
    // 100 characters are over the limit of 60, so the name is "h" followed by 16 hex digits.
    EXPECT_EQ(DesktopFileId(std::string(100, 'x')).size(), 17u);
}

// An install folder with an awkward name, the files the items are made for, and the menu
// folders of a user, all in a temporary folder.
class MenuServiceTest : public ::testing::Test {
protected:
    // Lays out an installation with two programs that record how they were started. The tests
    // expect the log to hold the working folder, the program's path and then each argument, one to
    // a line.
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        // The folder name gathers the characters that need quoting, escaping or doubling on the
        // way to an Exec line, and some outside ASCII. Its '%' also makes AddItem start the
        // programs through nice.
        m_install = m_dir / "base dir/Say \"hi\" 100% $HOME `x` \\ 日記";
        WriteRecordingProgram(m_install + "/VIDEVUVA.EXE", m_dir / "diary.log");
        WriteRecordingProgram(m_install + "/videvuva-setup", m_dir / "setup.log");
        TestDir::WriteBytes(m_install + "/VIDEVUVA.HLP", "help");
        TestDir::WriteBytes(m_install + "/README.TXT", "readme");
        // DesktopFileId would need 70 characters for this title, 13 kept and 19 bytes written as
        // three each, so the diary's entry file is named by the hash.
        m_title = "Say \"hi\" 100% $HOME `x` \\ 日記";
    }

    // Gives the commands of an installation: those for the group and its files, then those for the
    // uninstaller, which therefore comes last in the menu. The diary has m_title in place of a
    // plain title, and the files with a null title get no item.
    std::vector<std::string> Commands() const {
        const SetupFile files[] = {{"VIDEVUVA.EXE", m_title.c_str(), SF_INSTALL}, {"VIDEVUVA.HLP", "Help", SF_INSTALL},
                                   {"VIDEVUVA.CNT", nullptr, SF_INSTALL},         {"README.TXT", "Readme", SF_INSTALL},
                                   {"MANUAL.TXT", nullptr, SF_INSTALL},           {nullptr, nullptr, 0}};
        std::vector<std::string> commands = ProgramGroupCommands(kGroupName, m_install, files);
        for (std::string& c : ItemCommands(m_install, g_uninstallFile)) commands.push_back(std::move(c));
        return commands;
    }

    // Goes through the commands in order, as later ones need the group that the first ones select.
    // Each must be acknowledged on its own, so a failure names the command.
    void ApplyAll(MenuService& service) {
        for (const std::string& c : Commands()) EXPECT_EQ(service.OnExecute(c), DdeReply::Positive) << c;
    }

    // Points launched programs at the temporary folder in place of the real user's data and home.
    std::vector<std::string> Env() const { return {"XDG_DATA_HOME=" + m_dir / "data", "HOME=" + m_dir.Path()}; }

    TestDir m_dir;
    std::string m_install, m_title;
    // Has to stay below m_dir, since members are initialised in the order of declaration and this
    // one uses its path.
    DesktopMenu m_menu{m_dir / "data", m_dir / "config"};
};

TEST_F(MenuServiceTest, TheGroupAndItsFourItemsAreValidEntriesInOrder) {
    MenuService service(m_menu);
    ApplyAll(service);
    const std::string diary = m_menu.ItemFile("Videvuva", m_title), help = m_menu.ItemFile("Videvuva", "Help"),
                      readme = m_menu.ItemFile("Videvuva", "Readme"), uninstall = m_menu.ItemFile("Videvuva", "Uninstall");
    // The menu file is not in this list because it is XML and not a desktop entry; its content is
    // checked further down.
    for (const std::string& file : {m_menu.DirectoryFile("Videvuva"), diary, help, readme, uninstall}) {
        SCOPED_TRACE(file);
        const ProgramRun check = RunProgram({"desktop-file-validate", file});
        EXPECT_EQ(check.exitCode, 0) << check.output << TestDir::ReadBytes(file);
    }
    const std::string menu = TestDir::ReadBytes(m_menu.MenuFile("Videvuva"));
    // The diary's file name contains a hash, so it is taken from ItemFile, while the other names
    // are short enough to be spelled out.
    const std::string id = std::filesystem::path(diary).filename().string();
    // find returns the first hit, which lies in the Include list because WriteMenu puts that
    // before the Layout.
    const std::size_t a = menu.find("<Filename>" + id), b = menu.find("<Filename>videvuva-Videvuva-Help.desktop"),
                      c = menu.find("<Filename>videvuva-Videvuva-Readme.desktop"),
                      d = menu.find("<Filename>videvuva-Videvuva-Uninstall.desktop");
    // A missing name gives npos, the largest value, so the chain of comparisons fails for a, b or
    // c; d, being last, needs its own test.
    EXPECT_TRUE(a < b && b < c && c < d && d != std::string::npos) << menu;
    EXPECT_NE(TestDir::ReadBytes(uninstall).find("\nName[ja]=アンインストール\n"), std::string::npos);
    EXPECT_NE(menu.find("<Directory>videvuva-Videvuva.directory</Directory>"), std::string::npos);
    EXPECT_NE(TestDir::ReadBytes(m_menu.DirectoryFile("Videvuva")).find("\nName=Videvuva\n"), std::string::npos);
}

// The diary's items name its icon, which comes along into the user's icon theme, and the window
// class its windows carry; the three items of the installation have Japanese names as well.
TEST_F(MenuServiceTest, DiaryItemsCarryTheIconTheWindowClassAndJapaneseNames) {
    // Each icon file holds its own relative path, so a file copied to the wrong size would show in
    // the comparison below.
    for (const std::string& file : DesktopMenu::IconFiles()) TestDir::WriteBytes(m_dir / "disk/icons/hicolor/" + file, file);
    m_menu.SetIconSource(m_dir / "disk/icons");
    MenuService service(m_menu);
    ApplyAll(service);
    // The diary's item has no Japanese name here because m_title is not the title "Diary" that
    // AddItem looks for. Help and Readme carry the diary's window class since the diary program
    // runs them.
    const struct {
        std::string title;
        const char* japanese;
    } items[] = {{m_title, nullptr}, {"Help", "ヘルプ"}, {"Readme", "お読みください"}};
    for (const auto& item : items) {
        const std::string file = m_menu.ItemFile("Videvuva", item.title);
        const std::string entry = TestDir::ReadBytes(file);
        EXPECT_NE(entry.find("\nIcon=videvuva\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nStartupWMClass=videvuva\n"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("Name[ja]=") != std::string::npos, item.japanese != nullptr) << entry;
        if (item.japanese) {
            EXPECT_NE(entry.find(std::string("\nName[ja]=") + item.japanese + "\n"), std::string::npos);
        }
        const ProgramRun check = RunProgram({"desktop-file-validate", file});
        EXPECT_EQ(check.exitCode, 0) << check.output << entry;
    }
    for (const std::string& file : DesktopMenu::IconFiles())
        EXPECT_EQ(TestDir::ReadBytes(m_dir / "data/icons/hicolor/" + file), file);
    // The installation's remover shows the diary's icon; its windows are the installer's own.
    const std::string uninstall = TestDir::ReadBytes(m_menu.ItemFile("Videvuva", "Uninstall"));
    EXPECT_NE(uninstall.find("\nIcon=videvuva\n"), std::string::npos) << uninstall;
    // The uninstall item is run by videvuva-setup, so claiming the diary's window class would make
    // docks match the wrong windows.
    EXPECT_EQ(uninstall.find("StartupWMClass="), std::string::npos) << uninstall;
    const ProgramRun check = RunProgram({"desktop-file-validate", m_menu.ItemFile("Videvuva", "Uninstall")});
    EXPECT_EQ(check.exitCode, 0) << check.output << uninstall;
}

// Run as the desktop runs an entry (gio launch): the program starts in the install folder with
// exactly the arguments of the item, whatever characters the folder name has.
TEST_F(MenuServiceTest, ItemsRunTheirProgramsInTheInstallFolder) {
    MenuService service(m_menu);
    ApplyAll(service);
    const ProgramRun diary = RunProgram({"gio", "launch", m_menu.ItemFile("Videvuva", m_title)}, Env());
    EXPECT_EQ(diary.exitCode, 0) << diary.output;
    // The log shows the diary program, not the nice that starts it, with the install folder as
    // working directory and no arguments.
    EXPECT_EQ(WaitForFile(m_dir / "diary.log"), m_install + "\n" + m_install + "/VIDEVUVA.EXE\n");
    // The log has to go before the next launch, or WaitForFile could return the previous program's
    // lines.
    std::filesystem::remove(m_dir / "diary.log");
    const ProgramRun help = RunProgram({"gio", "launch", m_menu.ItemFile("Videvuva", "Help")}, Env());
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_EQ(WaitForFile(m_dir / "diary.log"), m_install + "\n" + m_install + "/VIDEVUVA.EXE\n--help\n");
    // The readme is shown by the program beside it, decoded.
    std::filesystem::remove(m_dir / "diary.log");
    const ProgramRun readme = RunProgram({"gio", "launch", m_menu.ItemFile("Videvuva", "Readme")}, Env());
    EXPECT_EQ(readme.exitCode, 0) << readme.output;
    EXPECT_EQ(WaitForFile(m_dir / "diary.log"),
              m_install + "\n" + m_install + "/VIDEVUVA.EXE\n--readme\n" + m_install + "/README.TXT\n");
    // The installer's copy removes the installation in its own folder, asking first.
    const ProgramRun uninstall = RunProgram({"gio", "launch", m_menu.ItemFile("Videvuva", "Uninstall")}, Env());
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.output;
    // The folder appears twice: first as the working directory, then as the argument that tells
    // the installer what to remove.
    EXPECT_EQ(WaitForFile(m_dir / "setup.log"),
              m_install + "\n" + m_install + "/videvuva-setup\n--uninstall-dialog\n" + m_install + "\n");
}

// A file with no program of the installation beside it goes to the desktop's opener as one
// argument: a recording "gio" stands in.
TEST_F(MenuServiceTest, OtherFilesGoToTheDesktopsOpener) {
    MenuService service(m_menu);
    // Here the '%' is in an argument and not in the program's path, so the entry starts gio
    // directly, without nice. The folder has no .EXE, which is why the text goes to the opener.
    const std::string other = m_dir / "elsewhere 100%/NOTES.TXT";
    TestDir::WriteBytes(other, "notes");
    // Both commands travel in one string, so a positive reply means that the group was made and
    // the item added.
    EXPECT_EQ(service.OnExecute("[CreateGroup(\"Videvuva\", Videvuva.GRP)][AddItem(\"" + QuoteDdeArgument(other) +
                                "\", \"Notes\")]"),
              DdeReply::Positive);
    WriteRecordingProgram(m_dir / "bin/gio", m_dir / "open.log");
    const std::string path = "PATH=" + m_dir / "bin" + ":" + std::getenv("PATH");
    const ProgramRun notes =
        RunProgram({"/usr/bin/gio", "launch", m_menu.ItemFile("Videvuva", "Notes")}, {Env()[0], Env()[1], path});
    EXPECT_EQ(notes.exitCode, 0) << notes.output;
    const std::string log = WaitForFile(m_dir / "open.log");
    // Searched for and not compared as a whole, because this entry sets no working folder and the
    // first line of the log is not fixed.
    EXPECT_NE(log.find("\nopen\n" + other + "\n"), std::string::npos) << log;
}

TEST_F(MenuServiceTest, InstallingAgainReplacesTheItemsInTheirPlaces) {
    MenuService service(m_menu);
    ApplyAll(service);
    // Adds a fifth item behind the installation's four, so that a change of order can be noticed.
    EXPECT_EQ(service.OnExecute("[CreateGroup(\"Videvuva\", Videvuva.GRP)][AddItem(\"" + QuoteDdeArgument(m_install) +
                                "/README.TXT\", \"Other\")]"),
              DdeReply::Positive);
    const std::string before = TestDir::ReadBytes(m_menu.MenuFile("Videvuva"));
    ApplyAll(service);
    // If items added again went to the end, the order Diary, Help, Readme, Uninstall, Other would
    // turn into Other, Diary, Help, Readme, Uninstall. Equal bytes prove that each one returned to
    // its place and that none was listed twice.
    EXPECT_EQ(TestDir::ReadBytes(m_menu.MenuFile("Videvuva")), before);
    std::size_t items = 0;
    for (std::size_t p = before.find("<Filename>"); p != std::string::npos; p = before.find("<Filename>", p + 1))
        ++items;
    EXPECT_EQ(items, 10u) << before;  // five items, in the list and in the layout
}

TEST_F(MenuServiceTest, CommandsThatCannotBeCarriedOutAreRefused) {
    MenuService service(m_menu);
    // The refusals come from different steps: AddItem finds no current group, ShowGroup finds no
    // menu file, Reload matches no command name and keeps the preset failure, and the last string
    // does not parse.
    const char* refused[] = {
        "[AddItem(\"/x/README.TXT\", \"Readme\")]",  // no group yet
        "[ShowGroup(\"None\", 1)]",                  // no such group
        "[Reload()]",                                // not a command of this server
        "AddItem",                                   // not a command string
    };
    for (const char* c : refused) EXPECT_EQ(service.OnExecute(c), DdeReply::Negative) << c;
    // With a group selected, the refusals below can no longer be due to a missing one.
    ASSERT_EQ(service.OnExecute("[CreateGroup(\"Videvuva\", Videvuva.GRP)]"), DdeReply::Positive);
    const std::string items[] = {
        "[AddItem(\"" + m_install + "/MISSING.TXT\", \"Gone\")]",  // no such file
        "[AddItem(\"relative/README.TXT\", \"Rel\")]",
        "[AddItem(\"" + m_dir / "bad\xff" + "\", \"Bad\")]",  // a name a desktop entry cannot hold
    };
    // The file has to exist, or AddItem would stop at stat and never reach the test for UTF-8.
    TestDir::WriteBytes(m_dir / "bad\xff", "x");
    for (const std::string& c : items) EXPECT_EQ(service.OnExecute(c), DdeReply::Negative) << c;
    // A refused item must leave no entry file behind; AddItem makes its checks before it writes.
    EXPECT_FALSE(std::filesystem::exists(m_menu.ItemFile("Videvuva", "Gone")));
    EXPECT_FALSE(std::filesystem::exists(m_menu.ItemFile("Videvuva", "Bad")));
}

}  // namespace
