#pragma once
// What the window system under the Qt windows can do. Internal to the surface.

namespace uilib::qt {

// Whether translucent top-level windows are blended with what lies below them. On X11 that
// needs a running compositing manager; without one the transparent parts draw black.
bool WindowSystemComposites();

} // namespace uilib::qt
