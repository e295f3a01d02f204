#pragma once

#include <QProxyStyle>

// The main toolbar's metrics: no spacing between the entries, no margin or frame around them,
// separators 8 pixels wide (so that the 25 entries fit a 700-pixel window); everything else
// as the application's style has it. The toolbar and its separators use it.
class CToolBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    CToolBarStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
