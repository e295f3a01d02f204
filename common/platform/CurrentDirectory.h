#pragma once

#include <string>

// The process's working directory, however long; "" when it cannot be read (removed, or not
// reachable from the root).
std::string ReadCurrentDirectory();

// The section name of a data folder: the text after the last '/', so a file-system root ("/")
// gives the empty name.
std::string SectionNameOf(const std::string& path);
