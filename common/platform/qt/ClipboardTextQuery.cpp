#include "common/platform/qt/ClipboardTextQuery.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// In the order of ClipboardTextQuery::Atom. The targets that Qt takes for text: the three
// string types and "text/plain"; and for links, which QMimeData::hasText() counts as text.
constexpr const char* kAtomNames[] = {"CLIPBOARD", "TARGETS", "VIDEVUVA_CLIPBOARD_TARGETS", "UTF8_STRING",
                                      "TEXT",      "text/plain", "text/uri-list", "text/x-moz-url"};

bool QtHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

}  // namespace

ClipboardTextQuery::ClipboardTextQuery(QObject* parent) : QObject(parent) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr) return;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = setup ? xcb_setup_roots_iterator(setup).data : nullptr;
    if (screen == nullptr) return;
    // Every name is sent before the first answer is awaited: one round trip. The names of
    // targets that the server does not know yet no owner offers: they stay XCB_ATOM_NONE.
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i) {
        const bool onlyIfExists = i > Property;
        cookies[i] = xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])),
                                     kAtomNames[i]);
    }
    for (int i = 0; i < kAtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        m_atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    if (m_atoms[Clipboard] == XCB_ATOM_NONE || m_atoms[Targets] == XCB_ATOM_NONE || m_atoms[Property] == XCB_ATOM_NONE)
        return;
    m_window = xcb_generate_id(c);
    xcb_create_window(c, 0, m_window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0,
                      nullptr);
    xcb_flush(c);
    m_connection = c;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ClipboardTextQuery::~ClipboardTextQuery() {
    // Without the application its connection is gone, and the window with it.
    if (m_connection == nullptr || QCoreApplication::instance() == nullptr) return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    xcb_destroy_window(c, m_window);
    xcb_flush(c);
}

void ClipboardTextQuery::Ask() {
    // What this program put there is a QMimeData of its own, answered without the plugins.
    if (m_connection == nullptr || QGuiApplication::clipboard()->ownsClipboard()) {
        emit answered(QtHasText());
        return;
    }
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    xcb_convert_selection(c, m_window, m_atoms[Clipboard], m_atoms[Targets], m_atoms[Property], XCB_CURRENT_TIME);
    xcb_flush(c);
}

bool ClipboardTextQuery::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
    if (notify->requestor != m_window || notify->selection != m_atoms[Clipboard]) return false;
    // No owner, or one that cannot list its targets: no text.
    bool hasText = false;
    if (notify->property != XCB_ATOM_NONE) {
        auto* c = static_cast<xcb_connection_t*>(m_connection);
        // Read and deleted at once; a list of more than 4096 targets is cut there. Owners
        // differ in the type they give the list (ATOM or TARGETS): any list of atoms is taken.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 1, m_window, notify->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        if (reply != nullptr && reply->format == 32) {
            hasText = HasTextTarget(static_cast<const std::uint32_t*>(xcb_get_property_value(reply)),
                                    xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    emit answered(hasText);
    return true;
}

bool ClipboardTextQuery::HasTextTarget(const std::uint32_t* targets, int count) const {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t t = targets[i];
        if (t == XCB_ATOM_NONE) continue;
        if (t == XCB_ATOM_STRING) return true;
        for (int a = Utf8String; a < kAtomCount; ++a)
            if (t == m_atoms[a]) return true;
    }
    return false;
}
