/*
 * Answers requests for the two toolbar extension pixmaps with a QIcon whose engine holds only the
 * request: base style, pixmap id, option and widget. The first call that needs the real icon sends
 * the request through Icon(), and later calls use the result kept there. Other pixmaps go straight
 * to QProxyStyle.
 */
#include "diary/shell/CLazyIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace {

// The style's icon, asked for at the first use.
class LazyStyleIcon : public QIconEngine {
public:
    LazyStyleIcon(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option, const QWidget* widget)
        : m_style(const_cast<QStyle*>(style)), m_which(which), m_widget(const_cast<QWidget*>(widget)) {
        // Copied because the caller's option may be gone by the first use. Only the QStyleOption
        // part is kept, not the fields of a derived option.
        if (option) m_option = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    // Loads the icon too, as only the style's answer tells whether there is one.
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("LazyStyleIcon"); }
    QIconEngine* clone() const override {
        auto* copy = new LazyStyleIcon(m_style, m_which, m_option ? &*m_option : nullptr, m_widget);
        // A copy of a loaded engine does not ask the style again; one made earlier loads for
        // itself.
        copy->m_icon = m_icon;
        copy->m_bLoaded = m_bLoaded;
        return copy;
    }

private:
    const QIcon& Icon() {
        if (!m_bLoaded) {
            // Set whatever comes back: if the style is already gone, the icon stays null and is
            // not asked for again.
            m_bLoaded = true;
            if (m_style) m_icon = m_style->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget);
        }
        return m_icon;
    }

    // Either may go before the icon does.
    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QPointer<QWidget> m_widget;
    // What the bar passed (its direction chooses the arrows' way), as it was then.
    std::optional<QStyleOption> m_option;
    QIcon m_icon;
    bool m_bLoaded = false;
};

}  // namespace

QIcon CLazyIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                   const QWidget* widget) const {
    // The engine gets the base style, not this one, which would answer with another lazy icon
    // without end. The QIcon owns the engine.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new LazyStyleIcon(baseStyle(), standardIcon, option, widget));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
