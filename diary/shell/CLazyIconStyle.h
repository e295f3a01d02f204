#pragma once

#include <QProxyStyle>

// The application's style as it is, except that the icons of the menu bar's and the toolbar's
// extension buttons are fetched from it when first drawn, not when the bars are made: reading
// them makes Qt load every image plugin (and the SVG and JPEG libraries), and the buttons show
// only in a window too narrow for its bars.
class CLazyIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    CLazyIconStyle() = default;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
