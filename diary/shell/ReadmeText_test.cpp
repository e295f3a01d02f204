/*
 * Checks that ReadmeText decodes code page 932 bytes, folds line ends and reports a failed read
 * with its code and path.
 */
#include "diary/shell/ReadmeText.h"

#include "common/platform/Cp932.h"
#include "testing/TestDir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

std::string Cp932(const std::string& utf8) {
    std::string bytes;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(Cp932FromUtf8(utf8, &bytes));
    return bytes;
}

}  // namespace

TEST(ReadmeText, DecodesCodePage932AndItsLineEnds) {
    // The explicit lengths keep the text behind the NUL, and the split literal stops \x80 from
    // taking the b as another hex digit.
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {Cp932("お読みください\r\n■ 日記\r\n"), u"お読みください\n■ 日記\n"},
        {Cp932("ﾍﾙﾌﾟ\rCR だけ\nLF だけ"), u"ﾍﾙﾌﾟ\nCR だけ\nLF だけ"},
        {"a\x80" "b\r\n", u"a\uFFFDb\n"},  // a byte that starts no character
        {"\x81\r\n\x81", u"\uFFFD\n\uFFFD"},  // a lead byte without its trail byte
        {std::string("a\0b\r\n", 5), std::u16string(u"a\0b\n", 4)},  // unlike a page, the text goes on after a NUL
        {"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadmeText::Decode(c.bytes), c.text);
}

TEST(ReadmeText, LoadsTheFileOrSaysWhyNot) {
    TestDir dir;
    const std::string path = dir / "README.TXT";
    TestDir::WriteBytes(path, Cp932("Videvuva\r\nお読みください\r\n"));
    ReadmeText readme;
    ASSERT_TRUE(readme.Load(path).ok());
    EXPECT_EQ(readme.Text(), u"Videvuva\nお読みください\n");
    EXPECT_EQ(ReadmeText::DefaultPath(dir.Path()), path);

    // The status names the path asked for, not the one loaded before.
    const IoStatus missing = readme.Load(dir.Path() + "/NONE.TXT");
    EXPECT_EQ(missing.code, ENOENT);
    EXPECT_EQ(missing.path, dir.Path() + "/NONE.TXT");
}
