/*
 * Turns the arguments of a PDF run into a PdfCommand, or into one Japanese message that says why
 * not. IsPdfCommandLine only detects such a run; ParsePdfCommandLine walks the arguments once,
 * then checks that the output and both dates were given, and last that the dates form a range.
 * Dates stay text until that last step, so messages can quote them as typed.
 */
#include "diary/shell/PdfCommandLine.h"

#include "diary/shell/TodayOverride.h"

#include <string_view>

const char* const kPdfUsage =
    "使い方: videvuva --pdf 出力.pdf --from YYYY-MM-DD --to YYYY-MM-DD [--layout day|week|month] "
    "[--paper A4|B5|A5] [--landscape] [--include plans|diary|both]";

namespace {

// "YYYY-MM-DD" as a day of the calendar; anything else is an invalid day.
CalDate ReadDate(const std::string& text) {
    CalDate date;
    int y, m, d;
    // Unreadable text does not fail here. The day is marked invalid, and CheckPrintRange reports
    // it later as the bad first or last day. The three numbers have no value unless the parse
    // succeeds.
    if (ParseTodayOverride(text.c_str(), &y, &m, &d))
        date.Set(y, m, d);
    else
        date.invalid = 1;
    return date;
}

}  // namespace

bool IsPdfCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--pdf") return true;
    }
    return false;
}

// The result is reset first, so options not given keep the defaults of PdfCommand. After a refusal
// it may be partly filled; only a true return makes it usable. An option given twice takes its
// last value.
bool ParsePdfCommandLine(int argc, char** argv, PdfCommand* out, std::string* error) {
    *out = PdfCommand();
    std::string from, to;
    bool hasOutput = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The only option without a value, so it is handled before the code below takes the next
        // argument as one.
        if (arg == "--landscape") {
            out->request.landscape = true;
            continue;
        }
        // Checked before the value is looked for, so an unknown last argument such as "--portrait"
        // is reported as unknown and not as lacking a value.
        if (arg != "--pdf" && arg != "--from" && arg != "--to" && arg != "--layout" && arg != "--paper" &&
            arg != "--include") {
            *error = "知らない引数です: " + std::string(arg);
            return false;
        }
        // Refusing empty values here lets an empty date further down mean that the option was not
        // given.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
            *error = std::string(arg) + " の後に値がありません。";
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--pdf") {
            out->output = value;
            hasOutput = true;
        } else if (arg == "--from") {
            from = value;
        } else if (arg == "--to") {
            to = value;
        } else if (arg == "--layout") {
            if (value == "day") out->request.layout = SheetLayout::Day;
            else if (value == "week") out->request.layout = SheetLayout::Week;
            else if (value == "month") out->request.layout = SheetLayout::Month;
            else {
                *error = "--layout は day, week, month のどれかです: " + value;
                return false;
            }
        } else if (arg == "--paper") {
            if (value == "A4" || value == "a4") out->request.paper = PaperSize::A4;
            else if (value == "B5" || value == "b5") out->request.paper = PaperSize::B5;
            else if (value == "A5" || value == "a5") out->request.paper = PaperSize::A5;
            else {
                *error = "--paper は A4, B5, A5 のどれかです: " + value;
                return false;
            }
        } else {
            // Only "--include" can reach this branch, because the check at the top of the loop let
            // no other name through.
            if (value == "plans") out->request.content = PrintContent::Plans;
            else if (value == "diary") out->request.content = PrintContent::Diary;
            else if (value == "both") out->request.content = PrintContent::Both;
            else {
                *error = "--include は plans, diary, both のどれかです: " + value;
                return false;
            }
        }
    }
    if (!hasOutput) {
        *error = "--pdf の後に出力するファイルを指定してください。";
        return false;
    }
    if (from.empty() || to.empty()) {
        *error = "--from と --to で範囲を指定してください。";
        return false;
    }
    out->request.from = ReadDate(from);
    out->request.to = ReadDate(to);
    // Success returns from inside the switch; each problem sets its message and falls out to the
    // false below.
    switch (CheckPrintRange(out->request.from, out->request.to)) {
    case RangeProblem::None: return true;
    case RangeProblem::InvalidFrom: *error = "日付が不正です: " + from; break;
    case RangeProblem::InvalidTo: *error = "日付が不正です: " + to; break;
    case RangeProblem::Backwards: *error = "範囲が空です: " + from + " は " + to + " より後の日付です。"; break;
    }
    return false;
}
