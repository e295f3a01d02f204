#pragma once

#include "diary/transfer/TransferSink.h"

// The export and import commands: the data tree of the data folder (g_strCurDir) out to a
// folder the user picks, or in from one.
//
// Both save what is on screen first, then ask for the folder; the data folder itself (byte for
// byte) or no folder ends the command without a word. After the confirmation the copy runs
// with progress, and one report says what was copied, skipped and what failed, and why. An
// import then marks the search's list of days stale; after its confirmation, OK or Cancel, the
// calendar returns to today and the pages are read again.
void ExportDiary(TransferSink& sink);
void ImportDiary(TransferSink& sink);
