#pragma once

#include <QScrollBar>

// The vertical scroll bar of a page edit. The edit sets its page step to the number of lines
// shown, which changes with nearly every page; while there is nothing to scroll the slider
// fills the groove whatever the page step, so such a change is not repainted. The bar paints
// every pixel of its own, the page's background first, so that repainting it (most changes
// of day do, the pages' lengths differ) does not paint the page and the bar's container
// behind it as well.
class CPageScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CPageScrollBar(QWidget* parent = nullptr);
    ~CPageScrollBar() override;

    // Whether the bars keep the pictures they painted while the pointer was away, to copy for
    // the same state (on by default; off, every paint asks the style).
    static void SetKeptBarsEnabled(bool bEnabled);
    // The paints that copied a kept picture, since the start.
    static long BarCopies();

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
