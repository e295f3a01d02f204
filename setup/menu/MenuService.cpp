/*
 * Applies a command string to the desktop menu, one command after another, and joins the outcomes
 * into a single reply. A string that does not parse is refused before anything is applied.
 */
#include "setup/menu/MenuService.h"

#include "setup/menu/ProgmanCommand.h"

#include <cerrno>
#include <cstdio>
#include <strings.h>

namespace {

// Further arguments are ignored, such as the group file name in CreateGroup("Videvuva",
// Videvuva.GRP).
bool Is(const ProgmanCommand& c, const char* name, std::size_t minArgs) {
    return strcasecmp(c.name.c_str(), name) == 0 && c.args.size() >= minArgs;
}

}  // namespace

DdeReply MenuService::OnExecute(const std::string& command) {
    std::vector<ProgmanCommand> commands;
    if (!ParseProgmanCommands(command, &commands)) {
        std::fprintf(stderr, "videvuva-menu: not a command: %s\n", command.c_str());
        return DdeReply::Negative;
    }
    bool ok = true;
    for (const ProgmanCommand& c : commands) {
        // Stays in force for an unknown name or too few arguments.
        IoStatus status = IoStatus::Failure(ENOSYS, "command", c.name);
        if (Is(c, "CreateGroup", 1))
            status = m_menu.CreateGroup(c.args[0]);
        else if (Is(c, "ShowGroup", 1))
            status = m_menu.ShowGroup(c.args[0]);
        else if (Is(c, "ReplaceItem", 1))
            status = m_menu.ReplaceItem(c.args[0]);
        else if (Is(c, "AddItem", 2))
            status = m_menu.AddItem(c.args[0], c.args[1]);
        // A failure does not stop the commands after it, nor undo those before.
        if (!status.ok()) {
            std::fprintf(stderr, "videvuva-menu: %s: %s\n", c.name.c_str(), status.Message().c_str());
            ok = false;
        }
    }
    return ok ? DdeReply::Positive : DdeReply::Negative;
}
