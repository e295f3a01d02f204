#pragma once

#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"

#include <string>
#include <string_view>

// Page files "%04d/%02d/%02d.<ext>" below the data folder (the working directory): year,
// month and day number (not the position). The year folder is the first 4 characters of
// the path, the month folder the first 7.
std::string PagePath(const CalDate& day, const char* ext);

// 1 at start; set by every save of a changed page, cleared by the search when it rebuilds
// its list of days.
extern int g_bIndexStale;

// Reads a page file whole, NUL bytes included, into a buffer of the file's own length: a
// large page is held once, in *bytes, which the page then keeps.
IoStatus ReadPageBytes(const std::string& path, std::string* bytes);

// The same, with the text ending at the file's first NUL; *nulAt is its offset, or
// std::string::npos when there is none.
IoStatus ReadPageFile(const std::string& path, std::string* text, std::size_t* nulAt);

// Writes a page: makes the year and month folders when missing, then replaces the file
// atomically (an empty text leaves a file of length zero). Sets g_bIndexStale, also when
// the write fails: the caller keeps the page changed and may try again.
IoStatus WritePageFile(const std::string& path, std::string_view bytes);
