#pragma once

#include "common/platform/FileSystem.h"
#include "common/platform/IoStatus.h"
#include "diary/calendar/CalDate.h"

#include <string>
#include <string_view>
#include <vector>

// Page files "%04d/%02d/%02d.<ext>" below the data folder (the working directory): year,
// month and day number (not the position). The year folder is the first 4 characters of
// the path, the month folder the first 7.
std::string PagePath(const CalDate& day, const char* ext);

// What the user calls a page: "2001年3月15日の予定" (UTF-8; the day number, not the position).
std::string PageTitle(int year, int month, int dayNumber, int kind);

// 1 at start; set by every save of a changed page, cleared by the search when it rebuilds
// its list of days.
extern int g_bIndexStale;
// 1 while the data tree is not watched whole (no inotify, or its limit reached): the index may
// miss files that arrive, so every search counts it as stale.
extern int g_bIndexUnwatched;

// Reads a page file whole, NUL bytes included, into a buffer of the file's own length: a
// large page is held once, in *bytes, which the page then keeps. Only a regular file is read
// (see ReadWholeFile): a FIFO, a device or a folder where the page should be fails at once.
// *stamp, when asked for, is the stamp of the file read.
[[nodiscard]] IoStatus ReadPageBytes(const std::string& path, std::string* bytes, FileStamp* stamp = nullptr);

// The same, with the text ending at the file's first NUL; *nulAt is its offset, or
// std::string::npos when there is none.
[[nodiscard]] IoStatus ReadPageFile(const std::string& path, std::string* text, std::size_t* nulAt);

// Writes a page: makes the year and month folders when missing, then replaces the file
// atomically (an empty text leaves a file of length zero; a page that is a symbolic link is
// written through it; a file this user may not write is refused, see ReplaceFileAtomically).
// Sets g_bIndexStale, also when the write fails: the caller keeps the page changed and may try
// again.
// *written, when asked for, is the stamp of the file written.
[[nodiscard]] IoStatus WritePageFile(const std::string& path, std::string_view bytes, FileStamp* written = nullptr);
