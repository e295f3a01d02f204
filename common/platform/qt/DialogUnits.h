#pragma once

#include <QFont>
#include <QRect>

// Dialog units of `font` to pixels: x by a quarter of its average character width (`AveCharWidth`), y by an
// eighth of its height, each rounded to the nearest pixel.
QRect MapDialogRect(const QFont& font, int x, int y, int cx, int cy);
