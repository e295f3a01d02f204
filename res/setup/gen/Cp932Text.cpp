// vv_cp932text IN OUT: writes the UTF-8 text file IN as code page 932 with CR LF line ends.
// Fails, naming the line, when a character has no code page 932 form, so that a text shipped
// to users never loses a character.
#include "common/platform/Cp932.h"
#include "common/platform/FileSystem.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vv_cp932text IN OUT\n");
        return 2;
    }
    std::string text;
    if (IoStatus read = ReadWholeFile(argv[1], &text); !read.ok()) {
        std::fprintf(stderr, "vv_cp932text: %s\n", read.Message().c_str());
        return 1;
    }
    std::string out;
    std::size_t lineStart = 0;
    int lineNumber = 1;
    while (lineStart < text.size()) {
        std::size_t end = text.find('\n', lineStart);
        const bool hasEnd = end != std::string::npos;
        if (!hasEnd) end = text.size();
        std::string line = text.substr(lineStart, end - lineStart);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string bytes;
        if (!Cp932FromUtf8(line, &bytes)) {
            std::fprintf(stderr, "%s:%d: a character has no code page 932 form\n", argv[1], lineNumber);
            return 1;
        }
        out += bytes;
        if (hasEnd) out += "\r\n";
        lineStart = end + 1;
        ++lineNumber;
    }
    if (IoStatus written = ReplaceFileAtomically(argv[2], out); !written.ok()) {
        std::fprintf(stderr, "vv_cp932text: %s\n", written.Message().c_str());
        return 1;
    }
    return 0;
}
