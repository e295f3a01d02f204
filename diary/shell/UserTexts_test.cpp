// The project's own texts that users read, held to the rules of its Japanese that a program
// can check: the texts of the code (string literals holding Japanese), the help, README.TXT and
// MANUAL.TXT.
#include "common/platform/IoStatus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Text {
    std::string file;  // relative to the source folder
    int line;
    std::string text;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HasNonAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

// The string literals of a source file that hold more than ASCII; comment lines are skipped.
void AddLiterals(const std::string& name, const std::string& source, std::vector<Text>* out) {
    int line = 1;
    bool comment = false;  // in a // comment
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            comment = false;
        } else if (comment) {
            continue;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            comment = true;
        } else if (c == '\'' ) {
            // A character literal: '"' must not start a string.
            i = source.find('\'', i + 1 + (source[i + 1] == '\\' ? 1 : 0));
            if (i == std::string::npos) return;
        } else if (c == '"') {
            std::string text;
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                if (source[i] == '\\' && i + 1 < source.size()) text += source[i++];
                text += source[i];
            }
            if (HasNonAscii(text)) out->push_back({name, line, text});
        }
    }
}

// A quoted text 「…」 is one of the program's texts as it reads, checked where it is made.
std::string WithoutQuotations(std::string text) {
    for (std::size_t open; (open = text.find("「")) != std::string::npos;) {
        const std::size_t close = text.find("」", open);
        if (close == std::string::npos) break;
        text.erase(open, close + std::string("」").size() - open);
    }
    return text;
}

// Every line of a text file the user reads, without its quotations.
void AddLines(const std::string& name, const std::string& source, std::vector<Text>* out) {
    int line = 0;
    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string::npos) end = source.size();
        ++line;
        out->push_back({name, line, WithoutQuotations(source.substr(start, end - start))});
        start = end + 1;
    }
}

bool IsTestSource(const std::string& name) {
    return name.ends_with("_test.cpp") || name.ends_with("_qtest.cpp") || name.ends_with("TestSupport.h") ||
           name.ends_with("TestDir.h");
}

std::vector<Text> UserTexts() {
    const fs::path root(VV_SOURCE_DIR);
    std::vector<Text> texts;
    for (const char* folder : {"diary", "common", "res", "setup"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = fs::relative(entry.path(), root).generic_string();
            const std::string ext = entry.path().extension().string();
            if ((ext == ".cpp" || ext == ".h") && !IsTestSource(name) && name.find("/gen/") == std::string::npos)
                AddLiterals(name, ReadAll(entry.path()), &texts);
            else if (ext == ".HLP" || ext == ".CNT" || name == "res/setup/readme.txt" || name == "res/setup/manual.txt")
                AddLines(name, ReadAll(entry.path()), &texts);
        }
    }
    return texts;
}

// The installer's own texts keep the design's フォルダ, 下さい and ．，; README.TXT and
// MANUAL.TXT are the diary's.
bool IsSetupSide(const std::string& name) {
    return name.starts_with("setup/") || name.starts_with("res/setup/");
}
bool IsReadmeOrManual(const std::string& name) {
    return name == "res/setup/readme.txt" || name == "res/setup/manual.txt";
}

TEST(UserTexts, FollowTheChosenWords) {
    struct Rule {
        const char* what;
        std::regex pattern;
        bool (*applies)(const std::string& file);
    };
    const auto everywhere = [](const std::string&) { return true; };
    const auto ours = [](const std::string& f) { return !IsSetupSide(f) || IsReadmeOrManual(f); };
    const auto notDesignTables = [](const std::string& f) {
        return f != "res/diary/DiaryResources.cpp" && f != "res/setup/SetupResources.cpp";
    };
    // The patterns work on UTF-8 bytes: a Japanese character is a sequence, never a member of a
    // bracket.
    const Rule rules[] = {
        {"a code point (U+...) where the character itself is meant", std::regex("U\\+"), everywhere},
        {"the encoding is シフトJIS to a user", std::regex("コードページ|Shift_JIS|シフト JIS|Shift-JIS"), everywhere},
        {"jargon: 作業フォルダ, スキップ, 元のバイト, 上書きで合わせる, MM.hol",
         std::regex("作業フォルダ|スキップ|元のバイト|上書きで合わせる|MM\\.hol"), everywhere},
        {"the program is Videvuva, not 手帳", std::regex("手帳"), everywhere},
        {"フォルダー on the diary's side", std::regex("フォルダ(?!ー)"), ours},
        {"列 for the panes, not 欄", std::regex("(予定|日記)(の)?欄"), everywhere},
        {"dates without spaces (2001年2月5日)", std::regex("[0-9] (年|月|日)|(年|月) [0-9]"), everywhere},
        {"full-width parentheses around counts", std::regex("\\((%|[0-9])"), everywhere},
        {"ください and 、。 in our own texts", std::regex("下さい|，|．"), ours},
    };
    int checked = 0;
    for (const Text& t : UserTexts()) {
        ++checked;
        for (const Rule& rule : rules) {
            if (!rule.applies(t.file)) continue;
            EXPECT_FALSE(std::regex_search(t.text, rule.pattern))
                << t.file << ":" << t.line << ": " << rule.what << ": " << t.text;
        }
        // Half-width parentheses around Japanese, but for the day caption's "日(　)" and the
        // weekday in its place, which are the design's form. [^ -~]: a byte of a non-ASCII character.
        if (notDesignTables(t.file)) {
            std::string text = t.text;
            for (const std::string form : {"日(", "(　)"})
                for (std::size_t at; (at = text.find(form)) != std::string::npos;) text.erase(at, form.size());
            EXPECT_FALSE(std::regex_search(text, std::regex("\\([^ -~]")))
                << t.file << ":" << t.line << ": full-width parentheses in Japanese: " << t.text;
        }
    }
    EXPECT_GT(checked, 200);  // the scan found the texts at all
}

// Every step the code names in a failure reads as its own Japanese sentence, not the text
// for a step nobody described.
TEST(UserTexts, EveryStepOfAFailureHasItsSentence) {
    const fs::path root(VV_SOURCE_DIR);
    const std::regex failure("(Failure|fail)\\([^,;]*, *\"([a-z][a-z ]*)\"");
    const std::string unknown = IoStatus::Failure(EIO, "no such step", "").StepText();
    int steps = 0;
    for (const char* folder : {"diary", "common", "setup"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".cpp" || IsTestSource(name)) continue;
            const std::string source = ReadAll(entry.path());
            for (auto it = std::sregex_iterator(source.begin(), source.end(), failure); it != std::sregex_iterator();
                 ++it, ++steps) {
                const std::string step = (*it)[2];
                EXPECT_NE(IoStatus::Failure(EIO, step, "").StepText(), unknown)
                    << entry.path().filename().string() << ": \"" << step << "\"";
            }
        }
    }
    EXPECT_GT(steps, 30);
}

}  // namespace
