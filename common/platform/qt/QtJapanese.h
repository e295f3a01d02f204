#pragma once

#include <memory>

class QTranslator;

// Qt's own Japanese translation of its widgets (the edits' context menus, the dialogs' standard
// texts): qtbase_ja.qm from Qt's translations folder, installed into the application whatever
// the locale, since every text of the program is Japanese. Null when it cannot be loaded (the
// translations package is missing): Qt's texts then stay English. Keep it for as long as the
// application runs.
std::unique_ptr<QTranslator> InstallQtJapanese();
