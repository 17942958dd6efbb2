#include "uilib/qt/WindowSystem.h"

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace uilib::qt {

namespace {

// A compositing manager owns the selection "_NET_WM_CM_Sn" of the screen n it composites; the
// program's windows live on the display's first screen.
bool X11CompositorRuns() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const std::string name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    std::free(atom);
    return owned;
}

} // namespace

bool WindowSystemComposites() {
    // Checked once: the windows keep the shape they were made with.
    static const bool composites =
        QGuiApplication::platformName() == QLatin1String("xcb") ? X11CompositorRuns() : true;
    return composites;
}

} // namespace uilib::qt
