#pragma once

#include <QScrollBar>

// The vertical scroll bar of a page edit. The edit sets its page step to the number of lines
// shown, which changes with nearly every page; while there is nothing to scroll the slider
// fills the groove whatever the page step, so such a change is not repainted.
class CPageScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CPageScrollBar(QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
};
