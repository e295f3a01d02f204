#pragma once

#include <string>
#include <vector>

// One command of a command string: "[Name(arg, "quoted arg", ...)]". A quoted argument keeps
// everything up to its closing quote; a quote inside is written twice. Unquoted arguments
// are trimmed of spaces.
struct ProgmanCommand {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const ProgmanCommand&) const = default;
};

// Parses every command of `text`; false (and nothing) when it is not well formed.
bool ParseProgmanCommands(const std::string& text, std::vector<ProgmanCommand>* out);
