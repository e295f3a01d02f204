#pragma once

#include "setup/dde/DdeTransport.h"
#include "setup/SetupFile.h"

#include <string>
#include <vector>

// The name of the program group and the base name of its group file: "Videvuva".
extern std::string g_strGroupName;

// An argument of a command string inside its double quotes: a quote in it is doubled, so that a
// folder name with quotes still reads as one argument.
std::string QuoteDdeArgument(const std::string& text);

// The commands for the program group `group` in the order they are sent: CreateGroup and
// ShowGroup, then ReplaceItem and AddItem for each file of `files` (up to the record with a
// null name) that has an item title, whatever its flags.
std::vector<std::string> ProgramGroupCommands(const std::string& group, const std::string& installDir,
                                              const SetupFile* files);

// ReplaceItem and AddItem for one file's item in the current group; none for a file without a
// title.
std::vector<std::string> ItemCommands(const std::string& installDir, const SetupFile& file);

// Holds the conversation with the program group's server and sends the commands, each waiting
// for its acknowledgement up to `timeoutSeconds`; the results are not used, every command is
// sent. False only when the conversation could not be set up; no server counts as done.
bool SendProgramGroupCommands(DdeTransport& transport, const std::vector<std::string>& commands, int timeoutSeconds);
