/*
 * Feeds help and contents texts to HelpFile::Load and checks what comes out: the topics, the tree,
 * the page HTML, the unreachable topics and the attribute values read from the tags. One test
 * loads the real files from VV_HELP_SOURCE_DIR; the others use short texts written here, most of
 * them built on kGoodHelp and kGoodContents. Faulty texts go through one parameterised test, a row
 * for each fault, which looks for a piece of the message and for an emptied help.
 */
#include "diary/shell/HelpFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string, so a wrong folder shows up as a failed Load in the caller.
std::string ReadSource(const char* name) {
    std::ifstream in(std::string(VV_HELP_SOURCE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The help as it ships: it loads, every page is reached from the contents page by links, the
// contents tree names every page, and each area of the program has its page.
TEST(HelpFile, TheShippedHelpIsWhole) {
    HelpFile help;
    std::string error;
    ASSERT_TRUE(help.Load(ReadSource(HelpFile::kHelpName), ReadSource(HelpFile::kContentsName), &error)) << error;
    EXPECT_TRUE(help.UnreachableTopics().empty());
    for (const char* area :
         {"contents", "calendar", "pages", "holidays", "search", "datefield", "transfer", "files", "keys"}) {
        const HelpTopic* topic = help.Find(area);
        // An ASSERT, because a missing page should end the test here with the name of the area.
        ASSERT_NE(topic, nullptr) << area;
        bool inTree = false;
        for (const HelpContentsEntry& e : help.Contents()) inTree = inTree || e.topic == area;
        EXPECT_TRUE(inTree) << area;
    }
    // Taking the first entry relies on the Load above having succeeded: a contents file without
    // entries is refused, as the NoEntries case checks.
    EXPECT_EQ(help.Contents().front().topic, HelpFile::kContentsTopic);
}

struct FaultCase {
    // Also becomes the last part of the test's name, so it must be unique among the rows and hold
    // only letters, digits and underscores.
    const char* name;
    const char* help;
    const char* contents;
    const char* fault;  // a piece of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// The smallest help with a link: "contents" leads to "keys", which leads nowhere.
constexpr const char* kGoodHelp = "VIDEVUVA HELP 1\n@topic contents 目次\n<p><a href=\"keys\">キー</a></p>\n"
                                  "@topic keys キー\n<p>F11</p>\n";
constexpr const char* kGoodContents = "VIDEVUVA CONTENTS 1\n1 contents 目次\n1 - 資料\n2 keys キー\n";

class HelpFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HelpFaultTest, IsRefusedWithItsPlace) {
    const FaultCase& c = GetParam();
    HelpFile help;
    std::string error;
    EXPECT_FALSE(help.Load(c.help, c.contents, &error));
    // The fragment ties the refusal to the intended fault; a text refused for another reason fails
    // here and prints the whole message.
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    // Topics must be gone even when only the contents text is at fault, as in LevelJumps, where
    // level 3 follows level 1 under a good help.
    EXPECT_TRUE(help.Topics().empty());
    EXPECT_TRUE(help.Contents().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFaultTest,
    ::testing::Values(
        FaultCase{"NotAHelpFile", "<html>\n", kGoodContents, "VIDEVUVA.HLP の 1 行目: ヘルプファイルではありません"},
        FaultCase{"TextBeforeTheFirstTopic", "VIDEVUVA HELP 1\nhello\n@topic contents 目次\n", kGoodContents, "の 2 行目: "},
        FaultCase{"TopicWithoutTitle", "VIDEVUVA HELP 1\n@topic contents\n", kGoodContents, "の 2 行目: "},
        FaultCase{"TopicIdWithCapitals", "VIDEVUVA HELP 1\n@topic Contents 目次\n", kGoodContents, "の 2 行目: "},
        FaultCase{"TopicTwice", "VIDEVUVA HELP 1\n@topic contents 目次\n@topic contents 目次\n", kGoodContents,
                  "トピック「contents」が二つあります"},
        FaultCase{"UnknownDirective", "VIDEVUVA HELP 1\n@topic contents 目次\n@include x\n", kGoodContents, "の 3 行目: "},
        FaultCase{"NoContentsTopic", "VIDEVUVA HELP 1\n@topic keys キー\n", kGoodContents, "トピック「contents」がありません"},
        FaultCase{"DeadLink", "VIDEVUVA HELP 1\n@topic contents 目次\n<a href=\"gone\">x</a>\n", kGoodContents,
                  "リンク先「gone」はトピックではありません"},
        FaultCase{"LinkOutOfTheHelp", "VIDEVUVA HELP 1\n@topic contents 目次\n<a href='https://example.org/'>x</a>\n",
                  kGoodContents, "https://example.org/"},
        FaultCase{"LinkOutOfTheHelpAcrossALine",
                  "VIDEVUVA HELP 1\n@topic contents 目次\n<a href\n=\"file:///etc/passwd\">x</a>\n", kGoodContents,
                  "file:///etc/passwd"},
        FaultCase{"AnImageFromAFile", "VIDEVUVA HELP 1\n@topic contents 目次\n<img src=\"file:///home/x.png\">\n",
                  kGoodContents, "「file:///home/x.png」はヘルプの一部ではありません"},
        FaultCase{"ABackgroundFromTheWeb",
                  "VIDEVUVA HELP 1\n@topic contents 目次\n<table background=http://x/y.png><tr><td>x</td></tr></table>\n",
                  kGoodContents, "「http://x/y.png」はヘルプの一部ではありません"},
        FaultCase{"NotAContentsFile", kGoodHelp, "1 contents 目次\n", "VIDEVUVA.CNT の 1 行目: 目次ファイルではありません"},
        FaultCase{"LevelJumps", kGoodHelp, "VIDEVUVA CONTENTS 1\n1 contents 目次\n3 keys キー\n", "の 3 行目: "},
        FaultCase{"LevelZero", kGoodHelp, "VIDEVUVA CONTENTS 1\n0 contents 目次\n", "の 2 行目: "},
        FaultCase{"EntryOfNoTopic", kGoodHelp, "VIDEVUVA CONTENTS 1\n1 gone 消えた\n", "の 2 行目: "},
        FaultCase{"EntryWithoutTitle", kGoodHelp, "VIDEVUVA CONTENTS 1\n1 contents\n", "の 2 行目: "},
        FaultCase{"NoEntries", kGoodHelp, "VIDEVUVA CONTENTS 1\n# nothing\n", "項目がありません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpFile, ReadsTopicsLinksAndTheTree) {
    HelpFile help;
    std::string error;
    // CR LF line ends and comment lines in the contents are fine.
    std::string contents = kGoodContents;
    // Puts the comment and the empty line right after the header line, which must stay first. The
    // three entries below must still be the only ones read.
    contents.insert(contents.find('\n') + 1, "# a comment\n\n");
    ASSERT_TRUE(help.Load(kGoodHelp, contents, &error)) << error;
    ASSERT_EQ(help.Topics().size(), 2u);
    EXPECT_EQ(help.Topics()[0].title, "目次");
    // The body keeps the line end of its last line.
    EXPECT_EQ(help.Topics()[1].body, "<p>F11</p>\n");
    ASSERT_EQ(help.Contents().size(), 3u);
    EXPECT_EQ(help.Contents()[1].level, 1);
    EXPECT_EQ(help.Contents()[1].topic, "");  // a heading
    EXPECT_EQ(help.Contents()[1].title, "資料");
    EXPECT_EQ(help.Contents()[2].level, 2);
    EXPECT_EQ(help.Contents()[2].topic, "keys");
    EXPECT_TRUE(help.UnreachableTopics().empty());

    const std::string page = help.PageHtml("keys");
    EXPECT_NE(page.find("<title>キー</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>キー</h1>"), std::string::npos);
    EXPECT_TRUE(help.PageHtml("gone").empty());

    // The same help with each LF turned into CR LF. The body read from it must equal the one read
    // from plain LF, with no CR left in it.
    std::string crlf;
    for (char ch : std::string(kGoodHelp)) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    ASSERT_TRUE(help.Load(crlf, kGoodContents, &error)) << error;
    EXPECT_EQ(help.Topics()[1].body, "<p>F11</p>\n");
}

TEST(HelpFile, APageNoLinkLeadsToIsUnreachable) {
    HelpFile help;
    std::string error;
    // The added topic links to "contents", but nothing links to it and the tree does not name it:
    // a link counts only in the direction it leads.
    ASSERT_TRUE(help.Load(std::string(kGoodHelp) + "@topic lost 迷子\n<p><a href=\"contents\">目次</a></p>\n",
                          kGoodContents, &error))
        << error;
    EXPECT_EQ(help.UnreachableTopics(), std::vector<std::string>{"lost"});
}

TEST(HelpFile, LinksOfABody) {
    // Covers double quotes, single quotes with capitals, and a bare value with spaces around the
    // '='. The last href stands in the text outside a tag and gives nothing.
    EXPECT_EQ(HelpFile::Links("<a href=\"a\">x</a> <A HREF='b-2'>y</A> <a href = c>z</a> href"),
              (std::vector<std::string>{"a", "b-2", "c"}));
}

// Attributes are read as an HTML parser reads them, so that no link or file reaches the window
// unchecked.
TEST(HelpFile, AttributesAreReadAsHtmlReadsThem) {
    struct Case {
        const char* body;
        std::vector<std::string> links;
    };
    // Character references are decoded before the value is returned: &#99; is 'c', so
    // "&#99;ontents" gives "contents", and &#x66; is 'f', giving "file:x"; an unknown reference
    // stays as written. The name must match whole, so xhref and data-href give nothing. A value
    // without its closing quote runs to the end of the text, while an href without a value gives
    // no link.
    const Case cases[] = {
        {"<a href\n=\"https://x\">", {"https://x"}},
        {"<a href\t=\"a\">", {"a"}},
        {"<a HREF\r=\"file:///etc\">", {"file:///etc"}},
        {"<a\nhref=\"a\"\nclass=b>", {"a"}},
        {"<a href=\f'a'>", {"a"}},
        {"<a href\u3000=\u3000\"u\">", {"u"}},    // an ideographic space
        {"<a href\u00a0=\"nb\">", {"nb"}},         // a no-break space
        {"<a href=\"&#99;ontents\">", {"contents"}},
        {"<a href=\"&#x66;ile:x\">", {"file:x"}},
        {"<a href=\"a&amp;b\">", {"a&b"}},
        {"<a href=\"&unknown;\">", {"&unknown;"}},
        {"<a/href=a>", {"a"}},
        {"<a title=\"href=x\" href=y>", {"y"}},   // inside another value: no attribute
        {"<a xhref=x data-href=y>", {}},
        {"text href=x and <b>bold</b>", {}},
        {"<a href=\"unterminated", {"unterminated"}},
        {"<a href", {}},
    };
    for (const Case& c : cases) {
        // All rows share one EXPECT, so the trace tells which body failed.
        SCOPED_TRACE(c.body);
        EXPECT_EQ(HelpFile::Links(c.body), c.links);
    }
    // The name is given in small letters and found as SRC, across a line break and spaces; the
    // background of the next tag is left out because only the asked name counts.
    EXPECT_EQ(HelpFile::AttributeValues("<img\nSRC = 'file:///x.png'><td background=b.png>", "src"),
              std::vector<std::string>{"file:///x.png"});
}

}  // namespace
