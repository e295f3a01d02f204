#pragma once

// A fixed today for tests and screenshots: the environment variable VIDEVUVA_TODAY=YYYY-MM-DD.

// Reads "YYYY-MM-DD", a day of the calendar (years 1..9999), nothing after. False otherwise.
bool ParseTodayOverride(const char* text, int* year, int* month, int* day);
// When `text` is a valid date, makes it the today of CalDate::SetToday and returns true.
bool InstallTodayOverride(const char* text);
