/*
 * Builds the command strings for a program group and sends them over one conversation.
 * ProgramGroupCommands formats the two group commands and appends what ItemCommands gives for each
 * file; SendProgramGroupCommands passes such a list on in its order.
 */
#include "setup/ProgramGroup.h"

#include "res/setup/SetupResources.h"
#include "setup/DdeConversation.h"

std::string g_strGroupName = kGroupName;

// Turns say "hi" into say ""hi"". The surrounding quotes are not added here.
std::string QuoteDdeArgument(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out;
}

std::vector<std::string> ProgramGroupCommands(const std::string& group, const std::string& installDir,
                                              const SetupFile* files) {
    const std::string quotedGroup = QuoteDdeArgument(group);
    std::vector<std::string> commands;
    // The name goes in twice: with its quotes doubled for the quoted argument, and as it stands
    // for the group file, as in CreateGroup("Videvuva", Videvuva.GRP).
    const std::string twice[] = {quotedGroup, group};
    commands.push_back(FormatText(kCmdCreateGroup, twice));
    commands.push_back(FormatText(kCmdShowGroup, std::span(&quotedGroup, 1)));
    for (const SetupFile* f = files; f->fileName; ++f)
        for (std::string& command : ItemCommands(installDir, *f)) commands.push_back(std::move(command));
    return commands;
}

std::vector<std::string> ItemCommands(const std::string& installDir, const SetupFile& file) {
    if (!file.itemTitle) return {};
    const std::string title = QuoteDdeArgument(file.itemTitle);
    const std::string add[] = {QuoteDdeArgument(installDir), QuoteDdeArgument(file.fileName), title};
    return {FormatText(kCmdReplaceItem, std::span(&title, 1)), FormatText(kCmdAddItem, add)};
}

bool SendProgramGroupCommands(DdeTransport& transport, const std::vector<std::string>& commands, int timeoutSeconds) {
    DdeConversation conversation(transport, kDdeService, kDdeTopic);
    if (!conversation.Started()) return false;
    for (const std::string& command : commands) conversation.Execute(command, timeoutSeconds);
    return true;
}
