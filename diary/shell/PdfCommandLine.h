#pragma once

#include "diary/print/PrintRequest.h"

#include <string>

// The diary put into a PDF from the command line, without a window:
//   videvuva --pdf OUT.pdf --from YYYY-MM-DD --to YYYY-MM-DD [--layout day|week|month]
//            [--paper A4|B5|A5] [--landscape] [--include plans|diary|both]
// Week sheets of both kinds of page on A4 paper, upright, unless told otherwise.
struct PdfCommand {
    std::string output;
    PrintRequest request;
};

// Whether the arguments ask for a PDF: "--pdf" is among them.
bool IsPdfCommandLine(int argc, char** argv);

// Reads the arguments after the program's name. False with a Japanese message (UTF-8) for
// an unknown or incomplete argument, a date that is not a day of the calendar, or a range
// whose first day comes after its last.
bool ParsePdfCommandLine(int argc, char** argv, PdfCommand* out, std::string* error);

extern const char* const kPdfUsage;
