#pragma once

class QToolBar;

// The button Qt shows at a toolbar's end when its window is too narrow for the toolbar.
class CToolBarOverflow {
public:
    // Names the button of `bar` for a screen reader, as every other control is named.
    static void Describe(QToolBar* bar);
};
