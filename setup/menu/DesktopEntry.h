#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writing values of freedesktop desktop entries.

// A value of type string or localestring: '\' and the line breaks and tabs escaped, a leading
// space as "\s". False when the text is not UTF-8 or holds a control character that a desktop
// entry cannot carry.
bool EscapeDesktopValue(std::string_view text, std::string* out);

// One argument of an Exec line, quoted as the format asks (double quotes, with '"', '`', '$'
// and '\' escaped inside) and with '%' doubled, so that no character of it is read as a field
// code or reaches a shell. The result is then escaped as a value like any other.
std::string QuoteExecArgument(std::string_view arg);

// The Exec value of a program and its arguments, each quoted; false as EscapeDesktopValue.
bool ExecValue(const std::vector<std::string>& args, std::string* out);

// A name for files made of `text`: letters and digits as they are, every other byte as "_XX";
// a long result is replaced by a hash of the text.
std::string DesktopFileId(std::string_view text);
