#include "setup/ProgramGroup.h"

#include "res/setup/SetupResources.h"
#include "setup/DdeConversation.h"

std::string g_strGroupName = kGroupName;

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
    const std::string twice[] = {quotedGroup, group};
    commands.push_back(FormatText(kCmdCreateGroup, twice));
    commands.push_back(FormatText(kCmdShowGroup, std::span(&quotedGroup, 1)));
    for (const SetupFile* f = files; f->fileName; ++f) {
        if (!f->itemTitle) continue;
        const std::string title = QuoteDdeArgument(f->itemTitle);
        commands.push_back(FormatText(kCmdReplaceItem, std::span(&title, 1)));
        const std::string add[] = {QuoteDdeArgument(installDir), QuoteDdeArgument(f->fileName), title};
        commands.push_back(FormatText(kCmdAddItem, add));
    }
    return commands;
}

bool SendProgramGroupCommands(DdeTransport& transport, const std::vector<std::string>& commands, int timeoutSeconds) {
    DdeConversation conversation(transport, kDdeService, kDdeTopic);
    if (!conversation.Started()) return false;
    for (const std::string& command : commands) conversation.Execute(command, timeoutSeconds);
    return true;
}
