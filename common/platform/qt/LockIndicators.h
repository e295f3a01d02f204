#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <array>
#include <cstdint>

// The keyboard's lock indicators (kana, caps lock, num lock, scroll lock) as the X server's
// keyboard extension (XKB) lights them, followed as they change. Only on X11: on other
// platforms (offscreen, Wayland) nothing can be read and every indicator is unknown. Needs a
// QGuiApplication for as long as it lives.
class LockIndicators : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum Indicator { Kana, Caps, Num, Scroll, kCount };

    explicit LockIndicators(QObject* parent = nullptr);
    ~LockIndicators() override;

    // Whether the keyboard has the indicator and its state can be read.
    bool Known(Indicator which) const { return m_ndx[which] >= 0; }
    // Lit; false when not known.
    bool On(Indicator which) const { return Known(which) && (m_state >> m_ndx[which] & 1u) != 0; }

signals:
    // The state of a known indicator changed.
    void changed();

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void* m_connection = nullptr;   // the application's xcb connection, while watched
    int m_xkbEvent = -1;            // the extension's event code
    std::array<int, kCount> m_ndx;  // each indicator's bit in the state, or -1
    std::uint32_t m_state = 0;
};
