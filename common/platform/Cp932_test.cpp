/*
 * Checks the code page 932 converter with chosen codes, with sweeps over whole ranges and against
 * glibc's iconv. Bytes and Code build the byte strings for the cases. Most tests go through
 * decoding and encoding together, because a code that shares its character with another does not
 * come back as itself. The table-driven tests name the failing row, and the sweeps print the code
 * in hexadecimal.
 */
#include "common/platform/Cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// Takes ints so that values above 0x7F can be listed without a narrowing error; the cast keeps the
// low eight bits even where char is signed.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Lead byte first: 0x93FA gives 0x93 0xFA, while 0x41 gives one byte. 0x00 gives a string of one
// NUL, not an empty one.
std::string Code(unsigned code) {
    return code > 0xFF ? Bytes({static_cast<int>(code >> 8), static_cast<int>(code & 0xFF)})
                       : Bytes({static_cast<int>(code)});
}

// `code` decodes to `unit`, and `unit` encodes to `encoded`. The two codes differ only where
// several share the character: 0xEEF9 and 0x81CA both decode to U+FFE2, which encodes as 0x81CA.
struct MapCase {
    unsigned code;
    char16_t unit;
    unsigned encoded;  // what encoding the character gives
};

// Decoding a code gives its character; encoding the character gives the code back, or, for a
// character that several codes share, Microsoft's choice among them.
const MapCase kMapping[] = {
    // One code each.
    {0x00, 0x0000, 0x00}, {0x41, u'A', 0x41}, {0x5C, 0x005C, 0x5C}, {0x7E, 0x007E, 0x7E}, {0x7F, 0x007F, 0x7F},
    {0xA1, 0xFF61, 0xA1}, {0xB1, 0xFF71, 0xB1}, {0xDF, 0xFF9F, 0xDF}, {0x8140, 0x3000, 0x8140},
    {0x815C, 0x2015, 0x815C}, {0x815F, 0xFF3C, 0x815F}, {0x8160, 0xFF5E, 0x8160}, {0x8161, 0x2225, 0x8161},
    {0x817C, 0xFF0D, 0x817C}, {0x8191, 0xFFE0, 0x8191}, {0x8192, 0xFFE1, 0x8192}, {0x82A0, 0x3042, 0x82A0},
    {0x8341, 0x30A2, 0x8341}, {0x889F, 0x4E9C, 0x889F}, {0x93FA, 0x65E5, 0x93FA}, {0x8B4C, 0x8A18, 0x8B4C},
    {0x955C, 0x8868, 0x955C}, {0xEAA4, 0x7199, 0xEAA4}, {0x8740, 0x2460, 0x8740}, {0x8753, 0x2473, 0x8753},
    {0x8754, 0x2160, 0x8754}, {0x8782, 0x2116, 0x8782}, {0x878A, 0x3231, 0x878A}, {0xFA40, 0x2170, 0xFA40},
    {0xFA55, 0xFFE4, 0xFA55}, {0xFA56, 0xFF07, 0xFA56}, {0xFA57, 0xFF02, 0xFA57}, {0xFA5C, 0x7E8A, 0xFA5C},
    {0xFC4B, 0x9ED1, 0xFC4B}, {0xF040, 0xE000, 0xF040}, {0xF07E, 0xE03E, 0xF07E}, {0xF080, 0xE03F, 0xF080},
    {0xF0FC, 0xE0BB, 0xF0FC}, {0xF140, 0xE0BC, 0xF140}, {0xF9FC, 0xE757, 0xF9FC},
    // Characters that share their codes with another.
    {0x81CA, 0xFFE2, 0x81CA}, {0xEEF9, 0xFFE2, 0x81CA}, {0xFA54, 0xFFE2, 0x81CA}, {0x8790, 0x2252, 0x81E0},
    {0x8791, 0x2261, 0x81DF}, {0x879A, 0x2235, 0x81E6}, {0xEEEF, 0x2170, 0xFA40}, {0xEEF8, 0x2179, 0xFA49},
    {0xFA4A, 0x2160, 0x8754}, {0xED40, 0x7E8A, 0xFA5C}, {0xEEEC, 0x9ED1, 0xFC4B}, {0xFA58, 0x3231, 0x878A},
    {0xFA59, 0x2116, 0x8782}, {0xEEFA, 0xFFE4, 0xFA55},
};

TEST(Cp932, DecodesAndEncodesMicrosoftsMapping) {
    for (const MapCase& c : kMapping) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
        std::u16string text;
        ASSERT_TRUE(DecodeCp932(Code(c.code), &text));
        EXPECT_EQ(text, std::u16string(1, c.unit));
        std::string bytes;
        ASSERT_TRUE(EncodeCp932(text, &bytes));
        EXPECT_EQ(bytes, Code(c.encoded));
        EXPECT_TRUE(IsCp932Encodable(c.unit));
    }
}

TEST(Cp932, InvalidBytesAreReportedWithTheirOffset) {
    struct Case {
        std::string bytes;
        std::size_t offset;
        std::u16string before;
    };
    // The offset is that of the lead byte even when the trail is at fault: for 'a' 0x81 0x20 it is
    // 1, not 2.
    const Case cases[] = {
        {Bytes({0x81}), 0, u""},
        {Bytes({'a', 'b', 0x81}), 2, u"ab"},
        {Bytes({'a', 0x81, 0x20}), 1, u"a"},
        {Bytes({0x81, 0x7F}), 0, u""},
        {Bytes({0x81, 0xFD}), 0, u""},
        {Bytes({0x80}), 0, u""},
        {Bytes({'x', 0xA0}), 1, u"x"},
        {Bytes({0xFD}), 0, u""},
        {Bytes({0xFE}), 0, u""},
        {Bytes({0x82, 0xA0, 0xFF}), 2, u"\u3042"},
        {Bytes({0x85, 0x40}), 0, u""},  // a lead byte without characters
        {Bytes({0x88, 0x40}), 0, u""},  // a gap in a row
        {Bytes({0xEF, 0x40}), 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::u16string text;
        // No case expects 99, so an offset left unset fails.
        std::size_t offset = 99;
        EXPECT_FALSE(DecodeCp932(c.bytes, &text, &offset));
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(text, c.before);
    }
}

// For showing, a byte that starts no character is one U+FFFD and the next byte is read anew:
// a lead byte with a bad trail shows the trail as itself.
TEST(Cp932, DecodingForShowingReplacesEachBadByte) {
    struct Case {
        std::string bytes;
        std::u16string shown;
        std::size_t firstBad;
    };
    const std::size_t none = std::string_view::npos;
    const Case cases[] = {
        {"", u"", none},
        {Bytes({'a', 0x93, 0xFA, 0xB1}), u"a\u65E5\uFF71", none},
        {Bytes({0x80, 'x'}), u"\uFFFDx", 0},
        {Bytes({'a', 0x81, 0x20, 'b'}), u"a\uFFFD b", 1},
        {Bytes({0x85, 0x81, 0x40}), u"\uFFFD\u3000", 0},  // 0x85 starts none, 0x81 0x40 one
        {Bytes({'a', 'b', 0x93}), u"ab\uFFFD", 2},
        {Bytes({0x85, 0x40, 0xFF, 0x80}), u"\uFFFD@\uFFFD\uFFFD", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // One unit per byte is the upper bound: 'a' 0x93 0xFA 0xB1 is four bytes but three units,
        // so the text is cut to the returned count before it is compared.
        std::u16string out(c.bytes.size(), u'?');
        std::size_t firstBad = 99;
        const std::size_t units = DecodeCp932Replacing(c.bytes, out.data(), &firstBad);
        out.resize(units);
        EXPECT_EQ(out, c.shown);
        EXPECT_EQ(firstBad, c.firstBad);
        EXPECT_EQ(DecodeCp932Replacing(c.bytes, nullptr), units);
    }
    // Starts as false so that the true below must come from the call. 0xFA5C and 0x81E0 belong to
    // shared characters but are the codes the encoder chooses for them.
    bool usual = false;
    DecodeCp932Replacing(Bytes({'a', 0x93, 0xFA, 0xB1, 0xFA, 0x5C, 0x81, 0xE0}), nullptr, nullptr, &usual);
    EXPECT_TRUE(usual);
    // Second codes: 0xED40 is encoded back as 0xFA5C, 0x8790 as 0x81E0 and 0xEEEF as 0xFA40.
    for (const std::string& other : {Bytes({'a', 0xED, 0x40}), Bytes({0x87, 0x90}), Bytes({0xEE, 0xEF})}) {
        DecodeCp932Replacing(other, nullptr, nullptr, &usual);
        EXPECT_FALSE(usual) << testing::PrintToString(other);
    }
    // Exactly the codes that encoding gives back are usual, over every double-byte code.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // The lead range also takes in 0xA1 to 0xDF, which are characters by themselves: 0xB1 0x41
        // decodes to two characters and comes back unchanged, so it must count as usual too.
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string code = Bytes({lead, trail});
            std::u16string text;
            if (!DecodeCp932(code, &text)) continue;
            std::string back;
            ASSERT_TRUE(EncodeCp932(text, &back));
            DecodeCp932Replacing(code, nullptr, nullptr, &usual);
            ASSERT_EQ(usual, back == code) << std::hex << lead << " " << trail;
        }
    }
    EXPECT_EQ(Cp932CharLength(Bytes({0x93, 0xFA})), 2u);
    // Only the first character matters, not the unfinished 0x93 after it.
    EXPECT_EQ(Cp932CharLength(Bytes({0xB1, 0x93})), 1u);
    EXPECT_EQ(Cp932CharLength(Bytes({0x81, 0x20})), 0u);
    EXPECT_EQ(Cp932CharLength(Bytes({0x93})), 0u);
    EXPECT_EQ(Cp932CharLength(""), 0u);
}

TEST(Cp932, CharactersOutsideTheCodePageAreRefusedNotReplaced) {
    // é and ü have best-fit forms in Microsoft's encoder, the others one-way forms in glibc's:
    // storing any of them would store something other than what was typed.
    const char16_t refused[] = {0x00E9, 0x00FC, 0x0080, 0x00A2, 0x00A3, 0x00A5, 0x00AC, 0x2014,
                                0x2016, 0x203E, 0x2212, 0x301C, 0xE758, 0xF8F0, 0xFFFD};
    // U+E758 comes right after U+E757, the last user-defined character (0xF9FC). As U+FFFD is
    // refused too, text decoded with replacements cannot be encoded as if it were whole.
    for (char16_t c : refused) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << static_cast<unsigned>(c));
        EXPECT_FALSE(IsCp932Encodable(c));
        std::string bytes;
        std::size_t index = 99;
        EXPECT_FALSE(EncodeCp932(std::u16string(u"日") + c + u"x", &bytes, &index));
        EXPECT_EQ(index, 1u);
        EXPECT_EQ(bytes, Code(0x93FA));
    }
    std::string bytes;
    std::size_t index = 99;
    // U+1F600 is two units, 0xD83D and a low surrogate; the index names the first of them.
    EXPECT_FALSE(EncodeCp932(u"a\U0001F600", &bytes, &index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(IsCp932Encodable(0xD83D));
}

// Every character the encoder accepts decodes back to itself, and every code decodes to a
// character whose code decodes to the same character.
TEST(Cp932, EveryEncodableCharacterRoundTrips) {
    // The four groups below add up to 9397, so a character gained or lost fails even if it
    // round-trips. The 1880 are ten lead bytes, 0xF0 to 0xF9, times 188 trail bytes, 0x40 to 0xFC
    // without 0x7F.
    int encodable = 0;
    // A char16_t counter would wrap from 0xFFFF to 0 and never end the loop.
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const std::u16string one(1, static_cast<char16_t>(u));
        std::string bytes;
        const bool encoded = EncodeCp932(one, &bytes);
        ASSERT_EQ(encoded, IsCp932Encodable(static_cast<char16_t>(u))) << std::hex << u;
        if (!encoded) continue;
        ++encodable;
        std::u16string back;
        ASSERT_TRUE(DecodeCp932(bytes, &back)) << std::hex << u;
        ASSERT_EQ(back, one) << std::hex << u;
    }
    // 128 ASCII, 63 half-width katakana, 1880 user-defined, 7326 distinct double-byte.
    EXPECT_EQ(encodable, 128 + 63 + 1880 + 7326);
}

// Glibc's CP932 agrees with Microsoft's table in decoding, and in encoding but for nine
// characters that it takes one way; this keeps the table honest against it.
TEST(Cp932, AgreesWithGlibcButForItsOneWayCharacters) {
    // iconv_open takes the target first. UTF-16LE names its byte order, so no byte order mark is
    // written and the bytes can be compared with char16_t memory on a little-endian machine.
    iconv_t dec = iconv_open("UTF-16LE", "CP932");
    iconv_t enc = iconv_open("CP932", "UTF-16LE");
    if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "glibc has no CP932 converter here";
    // Converts one code or character by itself; input left over counts as failure, as an error
    // does. The input is a copy because iconv wants a non-const pointer.
    auto run = [](iconv_t cd, std::string in, std::string* out) {
        char buffer[16];
        char* ip = in.data();
        size_t il = in.size();
        char* op = buffer;
        size_t ol = sizeof buffer;
        // Null buffers put the descriptor back in its initial state, so that one conversion cannot
        // affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
        out->assign(buffer, sizeof buffer - ol);
        return ok;
    };
    for (unsigned code = 0; code <= 0xFCFC; ++code) {
        // Above 0xFF only lead bytes make one code; 0x4142 would be the two characters AB. Trail
        // bytes are not filtered, so pairs that both sides must refuse are compared too.
        if (code > 0xFF && !IsCp932LeadByte(static_cast<unsigned char>(code >> 8))) continue;
        std::string theirs;
        const bool theyDecode = run(dec, Code(code), &theirs);
        std::u16string ours;
        const bool weDecode = DecodeCp932(Code(code), &ours);
        ASSERT_EQ(weDecode, theyDecode) << std::hex << code;
        if (weDecode) {
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(ours.data()), ours.size() * 2), theirs)
                << std::hex << code;
        }
    }
    const std::u16string oneWay = u"\u00A2\u00A3\u00A5\u00AC\u2014\u2016\u203E\u2212\u301C";
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        // Half a surrogate pair is not valid UTF-16, so there is no character to compare.
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        const char16_t c = static_cast<char16_t>(u);
        std::string theirs;
        const bool theyEncode = run(enc, std::string(reinterpret_cast<const char*>(&c), 2), &theirs);
        std::string ours;
        const bool weEncode = EncodeCp932(std::u16string(1, c), &ours);
        // Here the two must disagree, so the loop goes on before the check for equality.
        if (oneWay.find(c) != std::u16string::npos) {
            EXPECT_TRUE(theyEncode) << std::hex << u;
            EXPECT_FALSE(weEncode) << std::hex << u;
            continue;
        }
        ASSERT_EQ(weEncode, theyEncode) << std::hex << u;
        if (weEncode) {
            ASSERT_EQ(ours, theirs) << std::hex << u;
        }
    }
    iconv_close(dec);
    iconv_close(enc);
}

TEST(Cp932, Utf8Conveniences) {
    std::string bytes;
    ASSERT_TRUE(Cp932FromUtf8("日記 a\\～ｱ", &bytes));
    EXPECT_EQ(bytes, Bytes({0x93, 0xFA, 0x8B, 0x4C, ' ', 'a', 0x5C, 0x81, 0x60, 0xB1}));
    std::string utf8;
    ASSERT_TRUE(Utf8FromCp932(bytes, &utf8));
    EXPECT_EQ(utf8, "日記 a\\～ｱ");

    // The first three are well-formed text with a character the code page lacks. The other five
    // are malformed UTF-8: an overlong form, a stray continuation byte, a cut-off sequence, an
    // encoded surrogate and a value above U+10FFFF.
    const std::string notEncodable[] = {"café", "a〜b",     "\xF0\x9F\x98\x80", "\xC0\xAF",
                                        "\x80", "\xE6\x97", "\xED\xA0\x80",     "\xF4\x90\x80\x80"};
    for (const std::string& s : notEncodable) {
        SCOPED_TRACE(testing::PrintToString(s));
        EXPECT_FALSE(Cp932FromUtf8(s, &bytes));
    }
    EXPECT_FALSE(Utf8FromCp932(Bytes({'a', 0x81}), &utf8));
    EXPECT_FALSE(Utf8FromCp932(Bytes({0xA0}), &utf8));
}

TEST(Cp932, InputFormsOfTheOneWayCharactersAreEncodable) {
    const char16_t typed[] = {u'\u00A2', u'\u00A3', u'\u00A5', u'\u00AC', u'\u2014',
                              u'\u2016', u'\u203E', u'\u2212', u'\u301C'};
    for (char16_t c : typed) {
        EXPECT_FALSE(IsCp932Encodable(c)) << std::hex << int(c);
        EXPECT_NE(Cp932InputForm(c), c);
        EXPECT_TRUE(IsCp932Encodable(Cp932InputForm(c))) << std::hex << int(c);
    }
    EXPECT_EQ(Cp932InputForm(u'\u301C'), u'\uFF5E');
    EXPECT_EQ(Cp932InputForm(u'a'), u'a');
    // é has no other form: it comes back unchanged although the code page cannot hold it, so a
    // caller still has to expect that encoding the result fails.
    EXPECT_EQ(Cp932InputForm(u'\u00E9'), u'\u00E9');
}

}  // namespace
