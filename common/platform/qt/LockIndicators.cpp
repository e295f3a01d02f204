#include "common/platform/qt/LockIndicators.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
// The header names a member "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>

namespace {

// The indicators' names in the XKB keymaps, in the order of LockIndicators::Indicator.
constexpr const char* kNames[] = {"Kana", "Caps Lock", "Num Lock", "Scroll Lock"};

}  // namespace

LockIndicators::LockIndicators(QObject* parent) : QObject(parent) {
    m_ndx.fill(-1);
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr) return;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (xkb == nullptr || !xkb->present) return;

    // All questions of a kind are sent before the first answer is awaited: two round trips to
    // the server instead of one for each question.
    xcb_intern_atom_cookie_t atomCookies[kCount];
    for (int i = 0; i < kCount; ++i)
        atomCookies[i] = xcb_intern_atom(c, 1, static_cast<std::uint16_t>(std::strlen(kNames[i])), kNames[i]);
    xcb_atom_t names[kCount];
    for (int i = 0; i < kCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, atomCookies[i], nullptr);
        names[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    xcb_xkb_get_named_indicator_cookie_t indicatorCookies[kCount] = {};
    for (int i = 0; i < kCount; ++i) {
        if (names[i] == XCB_ATOM_NONE) continue;
        indicatorCookies[i] = xcb_xkb_get_named_indicator(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS,
                                                          XCB_XKB_ID_DFLT_XI_ID, names[i]);
    }
    for (int i = 0; i < kCount; ++i) {
        if (names[i] == XCB_ATOM_NONE) continue;
        xcb_xkb_get_named_indicator_reply_t* reply = xcb_xkb_get_named_indicator_reply(c, indicatorCookies[i], nullptr);
        if (reply && reply->found && reply->ndx < 32) {
            m_ndx[i] = reply->ndx;
            if (reply->on) m_state |= 1u << reply->ndx;
        }
        std::free(reply);
    }
    // Only the indicator events are chosen here; what Qt chose for itself stays as it is.
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0, 0, nullptr);
    xcb_flush(c);
    m_connection = c;
    m_xkbEvent = xkb->first_event;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

LockIndicators::~LockIndicators() {
    if (m_connection && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool LockIndicators::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_xkbEvent) return false;
    const auto* notify = reinterpret_cast<const xcb_xkb_indicator_state_notify_event_t*>(event);
    if (notify->xkbType != XCB_XKB_INDICATOR_STATE_NOTIFY) return false;
    std::uint32_t watched = 0;
    for (int ndx : m_ndx)
        if (ndx >= 0) watched |= 1u << ndx;
    const bool differs = ((notify->state ^ m_state) & watched) != 0;
    m_state = notify->state;
    if (differs) emit changed();
    return false;  // Qt's own handling of the event goes on
}
