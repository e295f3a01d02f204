#pragma once

#include "setup/dde/DdeSocketServer.h"
#include "setup/menu/DesktopMenu.h"

#include <string>

// The program group server's work: each command string is parsed and its commands applied to
// the desktop menu (CreateGroup, ShowGroup, ReplaceItem, AddItem); the acknowledgement is
// positive when every command of the string was carried out. What fails is told on stderr.
class MenuService : public DdeServerHandler {
public:
    explicit MenuService(DesktopMenu& menu) : m_menu(menu) {}
    DdeReply OnExecute(const std::string& command) override;

private:
    DesktopMenu& m_menu;
};
