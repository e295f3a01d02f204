#pragma once

#include "res/setup/SetupResources.h"

#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

#include <string>

// The installer's resources as Qt sees them.
class CSetupResources {
public:
    // Registers the compiled-in icon; call once before use.
    static void Init();
    static QString Text(const char* utf8);
    // `format` with its one %s filled in by `arg` (FormatText), as Text.
    static QString Fill(const char* format, const std::string& arg);
    static QIcon Icon();  // icon 128
    // The dialogs' font, "ＭＳ Ｐゴシック" or its stand-in.
    static QFont DialogFont(const SetupDialogTemplate& t);
    // Dialog units of `font` to pixels: x by a quarter of its average character width, y by
    // an eighth of its height, rounded.
    static QRect MapDialogRect(const QFont& font, int x, int y, int cx, int cy);
};
