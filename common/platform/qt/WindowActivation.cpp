#include "common/platform/qt/WindowActivation.h"

#include "common/platform/ActivationRequest.h"
#include "common/platform/qt/XcbAtom.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t kSourceApplication = 1;

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
    std::free(tree);
    return root;
}

// A startup-notification message goes to the root window in pieces of 20 bytes, the first of
// type _NET_STARTUP_INFO_BEGIN, the others _NET_STARTUP_INFO, ended by a NUL byte.
void SendStartupMessage(xcb_connection_t* c, xcb_window_t root, xcb_window_t from, const std::string& text) {
    const xcb_atom_t begin = XcbAtom(c, "_NET_STARTUP_INFO_BEGIN", false);
    const xcb_atom_t more = XcbAtom(c, "_NET_STARTUP_INFO", false);
    const std::string bytes = text + '\0';
    for (std::size_t at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.data() + at, std::min<std::size_t>(20, bytes.size() - at));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

// Under X: the window carries the launch's id (_NET_STARTUP_ID), is activated with the time of
// the launch, and the launch's feedback is ended. False when there is nothing to do here.
bool ActivateOnX(QWidget* window, const ActivationRequest& request) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr || request.startupId.empty()) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = RootOf(c, id);
    if (root == XCB_WINDOW_NONE) return false;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XcbAtom(c, "_NET_STARTUP_ID", false),
                        XcbAtom(c, "UTF8_STRING", false), 8, static_cast<std::uint32_t>(request.startupId.size()),
                        request.startupId.data());
    bool activated = false;
    if (const std::uint32_t time = request.StartupTime(); time != 0) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = XcbAtom(c, "_NET_ACTIVE_WINDOW", false);
        event.data.data32[0] = kSourceApplication;
        event.data.data32[1] = time;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        activated = true;
    }
    SendStartupMessage(c, root, id, request.StartupRemoveMessage());
    xcb_flush(c);
    return activated;
}

}  // namespace

void ActivateForLaunch(QWidget* window, const ActivationRequest& request) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // The xdg-shell integration presents XDG_ACTIVATION_TOKEN with its activation and
        // clears it; a token left from this program's own launch is of no use any more.
        if (!request.activationToken.empty())
            qputenv("XDG_ACTIVATION_TOKEN", request.activationToken.c_str());
        else
            qunsetenv("XDG_ACTIVATION_TOKEN");
        window->activateWindow();
        qunsetenv("XDG_ACTIVATION_TOKEN");
        return;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb") && ActivateOnX(window, request)) return;
    window->activateWindow();
}
