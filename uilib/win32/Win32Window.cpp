/*
 * Backs each core window with a Win32 popup window and translates between the two. The window
 * procedure routes native messages (hit tests, cursor, paint, size, mouse, keys, timers, DPI
 * changes, close and the program's messages) to the core window or its paint manager, converting
 * device pixels to layout pixels through the per-window scale. Painting draws through the paint
 * manager on a GDI canvas into a back buffer the size of the client area, then copies the
 * requested rectangle to the screen. After mouse and key events Flush invalidates the core's dirty
 * area, moves the native edit field onto the focused edit and starts the animation timer when a
 * GIF plays. Several handlers re-check the window by its handle after calling into the core,
 * because those calls may end it.
 */
#include "uilib/win32/Win32Window.h"

#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"
#include "uilib/core/GifAnim.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/Text.h"
#include "uilib/core/Window.h"
#include "uilib/core/WindowMessages.h"
#include "uilib/win32/GdiCanvas.h"
#include "uilib/win32/GdiDib.h"
#include "uilib/win32/GdiImages.h"
#include "uilib/win32/GdiTextLinks.h"
#include "uilib/win32/Win32Accessible.h"
#include "uilib/win32/Win32Surface.h"
#include "uilib/win32/Wine.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace uilib::win32 {
namespace {

constexpr UINT_PTR kAnimationTimer = 0x4A11;
// Waits between animation steps are bounded so that a fast test clock is followed closely.
constexpr int kLongestAnimationWaitMs = 50;

// The class's style is the first window's: a class is registered once.
const wchar_t* RegisterClassOnce(const std::wstring& name, WNDPROC proc, UINT style) {
    // Each class name is registered on its first use only. The name lives in the set's node, which
    // stays put for the life of the process, so the pointer returned below remains valid for
    // CreateWindowExW.
    static std::set<std::wstring> registered;
    if (registered.insert(name).second) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        // A style of 0 means the default: double-clicks are reported and the window is redrawn
        // when resized.
        wc.style = style ? style : CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = name.c_str();
        RegisterClassExW(&wc);
    }
    // The name was inserted above, so find always succeeds.
    return registered.find(name)->c_str();
}

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the origin (for example on
// a monitor placed to the left) stay negative, which LOWORD and HIWORD would lose.
POINT DevicePoint(LPARAM l) {
    return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

// Zero or negative means the window's DPI decides. It is set by SetScaleOverride and read at
// creation and on WM_DPICHANGED.
double scaleOverride = 0;

// The window's DPI over 96 (Windows 10's per-window DPI where it exists).
double DpiScale(HWND hwnd) {
    if (scaleOverride > 0)
        return scaleOverride;
    using GetDpi = UINT(WINAPI*)(HWND);
    // Looked up at run time, once, so the program still loads where user32 has no GetDpiForWindow;
    // the pointer is null there.
    static const auto getDpi = reinterpret_cast<GetDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpi ? getDpi(hwnd) : 0;
    // Without a per-window DPI, the screen's horizontal DPI is used.
    if (dpi == 0) {
        HDC dc = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
        ReleaseDC(nullptr, dc);
    }
    // Examples: 144 gives 1.5 and 120 gives 1.25. Anything under 96, such as 72, gives 1.0, so
    // layout is never shrunk.
    return dpi >= 96 ? dpi / 96.0 : 1.0;
}

// Keys whose key-down also types a character (TranslateMessage follows it with WM_CHAR).
bool TypesCharacter(WPARAM key) {
    // Key uses this: when the core takes one of these key-downs, the WM_CHAR that follows is
    // swallowed. 'A'..'Z' and '0'..'9' are the virtual-key codes of the letter and digit keys.
    return key == VK_RETURN || key == VK_TAB || key == VK_BACK || key == VK_ESCAPE ||
           key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

// The PNG encoder of GDI+.
const CLSID kPngEncoder = {
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

} // namespace

// CreateWindowExW receives this object as its creation parameter, and WindowProc stores it during
// WM_NCCREATE, so messages sent while the window is being created already reach Handle.
Win32NativeWindow::Win32NativeWindow(core::CWindowWnd& window,
                                     const core::NativeWindowOptions& options)
    : window_(window), popupMenu_(options.popupMenu) {
    // The window has an owner only when the core owner already has a native window on this
    // surface.
    HWND owner = nullptr;
    if (options.owner)
        if (Win32NativeWindow* native = Of(*options.owner))
            owner = native->Handle();
    DWORD exStyle = 0;
    // WS_EX_TOOLWINDOW keeps tool windows and menus off the taskbar; menus also stay above other
    // windows.
    if (options.toolWindow || options.popupMenu)
        exStyle |= WS_EX_TOOLWINDOW;
    if (options.popupMenu)
        exStyle |= WS_EX_TOPMOST;
    const std::wstring className = options.className.empty() ? L"KelmoraWindow" : options.className;
    // WS_POPUP has no caption or frame, so the client area is the whole window, which
    // SetClientSize relies on.
    hwnd_ =
        CreateWindowExW(exStyle, RegisterClassOnce(className, WindowProc, window.GetClassStyle()),
                        options.title.c_str(),
                        WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                        0, 0, 100, 100, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_) {
        // The scale is read once the handle exists because GetDpiForWindow needs it; later changes
        // arrive through WM_DPICHANGED.
        scale_ = DpiScale(hwnd_);
        Win32Surface::AddNative(&window_, hwnd_);
        // Only windows with a paint manager get an accessibility bridge.
        if (Manager())
            accessibility_ = std::make_unique<AccessibilityBridge>(*this);
    }
}

void Win32NativeWindow::SetScaleOverride(double scale) {
    // Only windows created afterwards, and DPI changes, read the override.
    scaleOverride = scale;
}

// Floors rather than truncating: at scale 1.5, device 301 gives 200.67, floored to 200, and device
// -1 gives -0.67, floored to -1 instead of 0.
core::Point Win32NativeWindow::ToLayout(POINT device) const {
    return {static_cast<int>(std::floor(device.x / scale_)),
            static_cast<int>(std::floor(device.y / scale_))};
}

core::Point Win32NativeWindow::ScreenToLayout(POINT screen) const {
    ScreenToClient(hwnd_, &screen);
    return ToLayout(screen);
}

// Rounds outward, so the device rectangle covers the whole layout rectangle: at 1.25, x=1 and
// width=2 give left floor(1.25)=1 and right ceil(3.75)=4.
RECT Win32NativeWindow::ToDevice(const core::Rect& r) const {
    return {static_cast<LONG>(std::floor(r.x * scale_)),
            static_cast<LONG>(std::floor(r.y * scale_)),
            static_cast<LONG>(std::ceil(r.Right() * scale_)),
            static_cast<LONG>(std::ceil(r.Bottom() * scale_))};
}

// Rounds to nearest, halves away from zero: 5 at scale 1.5 is 7.5, giving 8.
int Win32NativeWindow::Px(int layout) const {
    return static_cast<int>(std::lround(layout * scale_));
}

// fonts_ serve the canvas, which applies the scale itself; fieldFonts_ are built at the scale for
// the native field. Without window info, both sets keep their previous fonts.
void Win32NativeWindow::SetFonts() {
    if (const core::WindowInfo* info = window_.GetWindowInfo()) {
        fonts_.Set(info->fonts);
        fieldFonts_.Set(info->fonts, scale_);
    }
}

// The bridge goes first and the window is unregistered, so NativeHandle lookups stop finding it.
// Both user-data slots are cleared, so messages sent during DestroyWindow reach DefWindowProc and
// not this half-destroyed object.
Win32NativeWindow::~Win32NativeWindow() {
    accessibility_.reset(); // what screen readers still hold answers that it has gone
    Win32Surface::RemoveNative(&window_);
    if (field_)
        SetWindowLongPtrW(field_, GWLP_USERDATA, 0);
    shadow_.reset();
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        KillTimer(hwnd_, kAnimationTimer);
        // The owner takes the activation back rather than another program's window.
        HWND owner = GetWindow(hwnd_, GW_OWNER);
        // The disabled owner is re-enabled only while this window is active, and before it is
        // destroyed, so the system can hand the activation to the owner.
        if (owner && !IsWindowEnabled(owner) && GetActiveWindow() == hwnd_)
            EnableWindow(owner, TRUE);
        DestroyWindow(hwnd_);
    }
    // The original bitmap is selected back before the DC is deleted, which frees the DIB to be
    // deleted next.
    if (buffer_) {
        SelectObject(buffer_, oldBitmap_);
        DeleteDC(buffer_);
    }
    if (bitmap_)
        DeleteObject(bitmap_);
    if (fieldBrush_)
        DeleteObject(fieldBrush_);
    for (HICON icon : icons_)
        if (icon)
            DestroyIcon(icon);
}

Win32NativeWindow* Win32NativeWindow::Of(core::CWindowWnd& window) {
    return dynamic_cast<Win32NativeWindow*>(window.GetNative());
}

core::CPaintManagerUI* Win32NativeWindow::Manager() const {
    return window_.GetPaintManager();
}

LRESULT CALLBACK Win32NativeWindow::WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    // WM_NCCREATE comes from inside CreateWindowExW, before the constructor has assigned hwnd_.
    // Setting the pointer and the handle here lets the later creation messages use this object.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<Win32NativeWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Win32NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // With no object, either before WM_NCCREATE or after the destructor cleared it, WM_CLOSE is
    // ignored so the system does not destroy the window by itself; everything else gets default
    // handling.
    if (!self)
        return message == WM_CLOSE ? 0 : DefWindowProcW(hwnd, message, w, l);
    return self->Handle(message, w, l);
}

LRESULT Win32NativeWindow::Handle(UINT message, WPARAM w, LPARAM l) {
    core::CPaintManagerUI* pm = Manager();
    switch (message) {
    case WM_NCHITTEST:
        return HitTest(l);
    case WM_SETCURSOR:
        // Only the client area shows the core's cursor. Over the caption band (HTCAPTION) the
        // default handling sets the arrow.
        if (LOWORD(l) == HTCLIENT && pm) {
            POINT p;
            GetCursorPos(&p);
            SetCursor(pm->CursorAt(ScreenToLayout(p)));
            return TRUE;
        }
        break;
    // Nothing is erased: Paint covers the whole invalid area from the back buffer, so an erase
    // would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SIZE:
        // The device client size in lParam is converted to layout before the paint manager sees
        // it. The region is rebuilt because the rounded corners depend on the size.
        if (pm) {
            const core::Point size = ToLayout({LOWORD(l), HIWORD(l)});
            pm->SetClientSize({size.x, size.y});
        }
        UpdateRegion();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        Mouse(message, w, l);
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
        Key(message, w);
        return 0;
    case WM_SETFOCUS:
        // Focus given to the window passes on to the native field while it is shown, so typing
        // lands in the field.
        if (FieldShown())
            ::SetFocus(field_);
        return 0;
    case WM_COMMAND:
        // Only EN_CHANGE from this window's own field is acted on; every command is swallowed with
        // 0.
        if (reinterpret_cast<HWND>(l) == field_ && field_ && HIWORD(w) == EN_CHANGE)
            FieldEdited();
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (field_ && reinterpret_cast<HWND>(l) == field_)
            return reinterpret_cast<LRESULT>(FieldColors(reinterpret_cast<HDC>(w)));
        break;
    case WM_TIMER:
        if (w == kAnimationTimer) {
            Animate();
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        // Moved to a screen of another density: the system's suggested place and size.
        scale_ = scaleOverride > 0 ? scaleOverride : HIWORD(w) / 96.0;
        SetFonts();
        if (FieldShown() && fieldEdit_)
            ShowEditField(fieldEdit_);
        const RECT* suggested = reinterpret_cast<const RECT*>(l);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Rebuilt only when one exists, so the shadow's corner is measured in the new device
        // pixels; a window without a shadow does not gain one.
        if (shadow_)
            shadow_ = std::make_unique<ShadowWindow>(hwnd_, Px(look_.roundCorner));
        UpdateRegion();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    }
    case WM_WINDOWPOSCHANGED:
        if (shadow_)
            shadow_->Follow();
        break; // the system's handling sends WM_SIZE and WM_MOVE
    case WM_ACTIVATE:
        // A menu closes when the user turns to anything else.
        if (popupMenu_ && LOWORD(w) == WA_INACTIVE) {
            window_.SystemClose();
            return 0;
        }
        break;
    case WM_GETOBJECT:
        if (accessibility_)
            if (const LRESULT answer = accessibility_->GetObject(w, l))
                return answer;
        break;
    case WM_CLOSE:
        // The close box, the system or the program: the window ends the library's way (its
        // handler sees it first).
        return window_.HandleMessage(core::kCloseMessage, w, l);
    default:
        // The program's own messages (sent or posted by workers and menus) and the system's
        // broadcasts it listens to. The window may end inside: nothing of it is touched after.
        if (message == WM_DEVICECHANGE || (message >= WM_USER && message < 0x8000))
            return window_.HandleMessage(message, w, l);
        break;
    }
    return DefWindowProcW(hwnd_, message, w, l);
}

// Only points inside the caption band, 0 <= y < caption, can drag: with a caption of 30, y=29 is
// tested and y=30 is client. The walk goes from the control under the point up to the root, and
// any ancestor that wants the press keeps it in the client. HTCAPTION lets the system move the
// window.
LRESULT Win32NativeWindow::HitTest(LPARAM l) const {
    const core::Point at = ScreenToLayout(DevicePoint(l));
    const core::WindowInfo* info = window_.GetWindowInfo();
    core::CPaintManagerUI* pm = Manager();
    if (!info || !pm || at.y < 0 || at.y >= info->caption)
        return HTCLIENT;
    // A press no control wants, inside the caption band, drags the window.
    for (core::CControlUI* c = pm->FindControl(at); c; c = c->GetParent())
        if (c->WantsMouse() || c->IsFocusable() || c->GetClass() == L"Button" ||
            c->GetClass() == L"Option")
            return HTCLIENT;
    return HTCAPTION;
}

void Win32NativeWindow::Mouse(UINT message, WPARAM w, LPARAM l) {
    core::CPaintManagerUI* pm = Manager();
    // A disabled window, such as the owner of a modal one, ignores the mouse.
    if (!pm || !IsWindowEnabled(hwnd_))
        return;
    const platform::WindowHandle handle = window_.GetHWND();
    const core::Point at = ToLayout(DevicePoint(l));
    switch (message) {
    case WM_MOUSEMOVE:
        // TrackMouseEvent is asked once per entry. WM_MOUSELEAVE arrives once and resets the flag,
        // so the next move asks again.
        if (!trackingLeave_) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
            trackingLeave_ = TrackMouseEvent(&track);
        }
        pm->MouseMove(at);
        UpdateToolTip(at);
        break;
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        pm->MouseLeave();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        ::SetCapture(hwnd_);
        pm->MouseDown(at, message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK
                              ? core::MouseButton::Left
                              : core::MouseButton::Right);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (GetCapture() == hwnd_)
            ReleaseCapture();
        pm->MouseUp(at,
                    message == WM_LBUTTONUP ? core::MouseButton::Left : core::MouseButton::Right);
        // The link is clicked after MouseUp and only if the window survived it.
        if (message == WM_LBUTTONUP && core::CWindowWnd::FromHandle(handle))
            ClickLink(at);
        break;
    case WM_MOUSEWHEEL: // its point is on the screen
        // The wheel's point is in screen coordinates, so it goes through ScreenToLayout rather
        // than ToLayout.
        pm->MouseWheel(ScreenToLayout(DevicePoint(l)), GET_WHEEL_DELTA_WPARAM(w));
        break;
    default:
        return;
    }
    // Flush only runs when the window still exists; other messages return above without it.
    if (core::CWindowWnd::FromHandle(handle))
        Flush();
}

void Win32NativeWindow::ClickLink(core::Point at) {
    core::CPaintManagerUI* pm = Manager();
    // Walks from the control under the point up to the root. The first text control with links
    // takes the click even when no link is hit, and its ancestors are not tried.
    for (core::CControlUI* c = pm ? pm->FindControl(at) : nullptr; c; c = c->GetParent()) {
        if (auto* text = dynamic_cast<core::CTextUI*>(c); text && text->GetLinkCount() > 0) {
            // Measured in layout pixels, as the canvas draws it.
            HDC dc = CreateCompatibleDC(nullptr);
            const int link = LinkAt(dc, *text, at, fonts_);
            DeleteDC(dc);
            // A negative result means the point is on no link.
            if (link >= 0)
                text->ClickLink(link);
            return;
        }
    }
}

void Win32NativeWindow::UpdateToolTip(core::Point at) {
    core::CPaintManagerUI* pm = Manager();
    const std::wstring text = pm ? pm->ToolTipAt(at) : std::wstring();
    // Repeated moves over the same control send nothing to the tooltip.
    if (text == tipText_)
        return;
    tipText_ = text;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE; // understood by every version of the common controls
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    tool.lpszText = const_cast<wchar_t*>(tipText_.c_str());
    // The tooltip is created on the first non-empty text. One tool identified by the window itself
    // (TTF_IDISHWND) covers the whole client area, and TTF_SUBCLASS lets the tooltip watch the
    // window's mouse messages. lpszText points into the member tipText_, which outlives the call.
    if (!tip_) {
        if (text.empty())
            return;
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        if (!tip_)
            return;
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        // A maximum width makes long tips wrap at 400 device pixels.
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
        return;
    }
    // Another control: the old tip goes, the new one shows after the wait.
    SendMessageW(tip_, TTM_POP, 0, 0);
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Empty text deactivates the tooltip rather than destroying it.
    SendMessageW(tip_, TTM_ACTIVATE, !text.empty(), 0);
}

std::wstring Win32NativeWindow::ToolTipText() const {
    return tipText_;
}

bool Win32NativeWindow::Key(UINT message, WPARAM key) {
    core::CPaintManagerUI* pm = Manager();
    if (!pm || !IsWindowEnabled(hwnd_))
        return false;
    // The window may end inside: nothing of it is kept across the calls but the handle.
    const platform::WindowHandle handle = window_.GetHWND();
    // Example: Enter taken by the core on WM_KEYDOWN sets keyTaken_, and the WM_CHAR carriage
    // return that TranslateMessage posts next is answered with true and never reaches Char.
    bool taken = false;
    if (message == WM_KEYDOWN) {
        taken = pm->KeyDown(static_cast<uint32_t>(key), GetKeyState(VK_SHIFT) < 0);
        if (core::CWindowWnd::FromHandle(handle))
            keyTaken_ = taken && TypesCharacter(key);
    } else {
        if (keyTaken_) {
            keyTaken_ = false;
            return true;
        }
        taken = pm->Char(static_cast<wchar_t>(key));
    }
    // If the window ended inside the core, the key counts as taken and nothing of this object is
    // touched.
    if (!core::CWindowWnd::FromHandle(handle))
        return true;
    Flush();
    return taken;
}

void Win32NativeWindow::Show(bool show) {
    if (!hwnd_)
        return;
    if (!show) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    SetFonts();
    // SW_SHOWNORMAL also restores a minimized window; menus use SW_SHOW. Fonts are set before, and
    // Flush runs after, so the first paint has them and the field is placed.
    ShowWindow(hwnd_, popupMenu_ ? SW_SHOW : SW_SHOWNORMAL);
    InvalidateRect(hwnd_, nullptr, FALSE);
    Flush();
}

bool Win32NativeWindow::IsVisible() const {
    return hwnd_ && IsWindowVisible(hwnd_);
}

void Win32NativeWindow::Minimize() {
    if (hwnd_)
        ShowWindow(hwnd_, SW_MINIMIZE);
}

void Win32NativeWindow::SetClientSize(core::Size size) {
    // A popup without a frame: its window is its client area.
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, 0, 0, Px(size.width), Px(size.height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The layout point is scaled by this window's own scale: (100, 50) at 1.5 is placed at (150, 75).
void Win32NativeWindow::MoveClientTo(core::Point screen) {
    if (hwnd_)
        SetWindowPos(hwnd_, nullptr, Px(screen.x), Px(screen.y), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

core::Rect Win32NativeWindow::ClientScreenRect() const {
    RECT r{};
    if (!hwnd_)
        return {};
    GetClientRect(hwnd_, &r);
    // In layout pixels, the screen's included, as the window logic counts.
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    // Origin and size are both floored: at 1.5 a client 301 by 200 is 200 by 133.
    const core::Point at = ToLayout(origin), size = ToLayout({r.right, r.bottom});
    return {at.x, at.y, size.x, size.y};
}

void Win32NativeWindow::Center() {
    if (!hwnd_)
        return;
    RECT area{};
    HWND owner = GetWindow(hwnd_, GW_OWNER);
    // Centred over a visible owner's window rectangle, otherwise over the work area
    // SPI_GETWORKAREA reports. Example: work area 0..1920 and width 800 put the left edge at 560.
    if (!owner || !IsWindowVisible(owner) || !GetWindowRect(owner, &area))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT self{};
    GetWindowRect(hwnd_, &self);
    const int w = self.right - self.left, h = self.bottom - self.top;
    SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32NativeWindow::SetTitle(std::wstring_view title) {
    if (hwnd_)
        SetWindowTextW(hwnd_, std::wstring(title).c_str());
}

void Win32NativeWindow::SetIcon(const std::string& bytes) {
    auto picture = DecodePicture(bytes);
    HICON icon = nullptr;
    // A picture that fails to decode or convert leaves the current icons in place.
    if (!hwnd_ || !picture || picture->GetHICON(&icon) != Gdiplus::Ok || !icon)
        return;
    for (HICON old : icons_)
        if (old)
            DestroyIcon(old);
    icons_[0] = icon;
    // Two handles, so the big and the small icon are each destroyed exactly once, here or in the
    // destructor.
    icons_[1] = CopyIcon(icon);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons_[0]));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons_[1]));
}

void Win32NativeWindow::SetEnabled(bool enabled) {
    if (hwnd_)
        EnableWindow(hwnd_, enabled);
}

void Win32NativeWindow::SetModal(bool) {
    // The owner is disabled by the window logic; an owned popup stays above its owner.
}

void Win32NativeWindow::Invalidate(const core::Rect& rect) {
    if (!hwnd_)
        return;
    const RECT r = ToDevice(rect);
    InvalidateRect(hwnd_, &r, FALSE);
}

void Win32NativeWindow::SetCapture(bool capture) {
    if (!hwnd_)
        return;
    if (capture)
        ::SetCapture(hwnd_);
    else if (GetCapture() == hwnd_)
        ReleaseCapture();
}

void Win32NativeWindow::SetCursor(core::Cursor cursor) {
    // Every other cursor maps to the arrow.
    const wchar_t* id = cursor == core::Cursor::Hand    ? IDC_HAND
                        : cursor == core::Cursor::IBeam ? IDC_IBEAM
                                                        : IDC_ARROW;
    ::SetCursor(LoadCursorW(nullptr, id));
}

void Win32NativeWindow::Activate() {
    // Hidden windows are not activated. Focus goes to the native field while it is shown.
    if (!hwnd_ || !IsWindowVisible(hwnd_))
        return;
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
    ::SetFocus(FieldShown() ? field_ : hwnd_);
}

void Win32NativeWindow::Flush() {
    core::CPaintManagerUI* pm = Manager();
    if (!pm || !hwnd_)
        return;
    // TakeDirty hands over the core's dirty area, so a second Flush with nothing new invalidates
    // nothing.
    const core::Rect dirty = pm->TakeDirty(); // arranges first
    if (!dirty.IsEmpty())
        Invalidate(dirty);
    // The native field follows the focused edit.
    auto* edit = dynamic_cast<core::CEditUI*>(pm->GetFocus());
    // The field follows a focused edit that is shown and enabled. It is shown again when focus
    // moved to another edit, only synchronised when it stayed, and hidden once focus leaves edits.
    if (edit && edit->IsShown() && edit->IsEnabled()) {
        if (edit != fieldEdit_ || !FieldShown())
            ShowEditField(edit);
        else
            SyncEditField();
    } else if (fieldEdit_ || FieldShown()) {
        HideEditField();
    }
    // Animations the decoder has not seen yet get their frames; playing ones get the clock.
    bool playing = false;
    core::ForEachGif(pm->GetRoot(), [&](core::CGifAnimUI& gif) {
        // Frames are looked up once, while the GIF has none, from the file of its background
        // image. An image with one frame gets none and stays still.
        if (gif.GetFrameCount() == 0 && !gif.GetBkImage().empty()) {
            core::ImageString image;
            image.Set(gif.GetBkImage());
            if (image.Parsed()) {
                const GdiImages::Animation& frames =
                    GdiImages::Shared().Frames(image.Parsed()->file);
                if (frames.frames.size() > 1)
                    gif.SetFrames(frames.delaysMs);
            }
        }
        playing = playing || gif.IsPlaying();
    });
    // The timer starts only when none runs; its first tick comes after the shortest frame delay.
    if (playing && !animating_) {
        animating_ = true;
        lastAdvanceMs_ = platform::NowMs();
        SetTimer(hwnd_, kAnimationTimer, core::CGifAnimUI::kShortestDelayMs, nullptr);
    }
}

void Win32NativeWindow::Animate() {
    KillTimer(hwnd_, kAnimationTimer);
    animating_ = false;
    core::CPaintManagerUI* pm = Manager();
    if (!pm)
        return;
    const uint64_t now = platform::NowMs();
    // A gap is capped at 2^30 ms so that converting it to int cannot overflow.
    const int elapsed = static_cast<int>(std::min<uint64_t>(now - lastAdvanceMs_, 1u << 30));
    lastAdvanceMs_ = now;
    // A negative result means nothing plays any more, and the timer stays stopped. Waits are
    // clamped, 0 to 1 and 200 to 50; elapsed time is measured on the clock each tick, so a long
    // delay is reached over several ticks.
    const int next = core::AdvanceGifs(pm->GetRoot(), elapsed);
    if (next >= 0) {
        animating_ = true;
        SetTimer(hwnd_, kAnimationTimer,
                 static_cast<UINT>(std::clamp(next, 1, kLongestAnimationWaitMs)), nullptr);
    }
    Flush();
}

void Win32NativeWindow::SetLook(const core::WindowLook& look) {
    look_ = look;
    SetFonts();
    if (!hwnd_)
        return;
    // A soft layered shadow on Windows; under Wine its transparent pixels come out opaque
    // black, so there the window takes the class's drop shadow, the system's own.
    const bool wine = RunningUnderWine();
    // The class style is shared by every window of the class, so the drop-shadow bit is set or
    // cleared for all of them together.
    const ULONG_PTR style = GetClassLongPtrW(hwnd_, GCL_STYLE);
    const ULONG_PTR wanted =
        look.shadow && wine ? (style | CS_DROPSHADOW) : (style & ~ULONG_PTR{CS_DROPSHADOW});
    if (wanted != style)
        SetClassLongPtrW(hwnd_, GCL_STYLE, static_cast<LONG_PTR>(wanted));
    shadow_.reset();
    // Menus never get the layered shadow window.
    if (look.shadow && !wine && !popupMenu_)
        shadow_ = std::make_unique<ShadowWindow>(hwnd_, Px(look.roundCorner));
    UpdateRegion();
}

void Win32NativeWindow::UpdateRegion() {
    if (!hwnd_)
        return;
    // Without rounded corners the window has no region and is fully rectangular.
    if (look_.roundCorner <= 0) {
        SetWindowRgn(hwnd_, nullptr, TRUE);
        return;
    }
    RECT r{};
    GetWindowRect(hwnd_, &r);
    // The ellipse size is the corner's diameter in device pixels: a radius of 4 at 1.5 is Px 6,
    // giving 12.
    const int d = Px(look_.roundCorner) * 2;
    // The system owns the region once set.
    SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, r.right - r.left + 1, r.bottom - r.top + 1, d, d),
                 TRUE);
}

bool Win32NativeWindow::EnsureBuffer(core::Size size) {
    // The buffer is reused while the size matches; any other size frees it and builds a new one.
    if (buffer_ && bufferSize_.width == size.width && bufferSize_.height == size.height)
        return true;
    if (buffer_) {
        SelectObject(buffer_, oldBitmap_);
        DeleteDC(buffer_);
        buffer_ = nullptr;
    }
    if (bitmap_) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
    // An empty client area leaves no buffer and returns false, so Paint skips drawing.
    if (size.width <= 0 || size.height <= 0)
        return false;
    // Compatible with the window's DC, so BitBlt to the screen copies without conversion.
    HDC screen = GetDC(hwnd_);
    buffer_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, size.width, size.height);
    ReleaseDC(hwnd_, screen);
    oldBitmap_ = SelectObject(buffer_, bitmap_);
    bufferSize_ = size;
    return true;
}

void Win32NativeWindow::PaintInto(HDC dc, const core::Rect& area) {
    core::CPaintManagerUI* pm = Manager();
    if (!pm)
        return;
    // Layout runs first, so the paint manager draws current control rectangles.
    pm->LayoutIfNeeded();
    // What the controls leave transparent shows the window's background colour.
    HBRUSH background = CreateSolidBrush(ToColorRef(look_.bkColor ? look_.bkColor : 0xFFFFFFFFu));
    const RECT r = ToDevice(area);
    ::FillRect(dc, &r, background);
    DeleteObject(background);
    GdiCanvas canvas(dc, GdiImages::Shared(), fonts_, scale_);
    // While the native field is shown, the canvas leaves out the edit's text inside its padded
    // rectangle, so the text is not drawn twice.
    if (fieldEdit_ && FieldShown())
        canvas.SetHiddenTextRect(fieldEdit_->GetRect().Deflated(fieldEdit_->GetTextPadding()));
    pm->Paint(canvas, GdiImages::Shared(), area);
}

void Win32NativeWindow::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const RECT& p = ps.rcPaint;
    // The controls painted over the layout pixels that cover the device pixels asked for.
    const core::Point from = ToLayout({p.left, p.top});
    // Covers every layout pixel the device rectangle touches: at 1.5, rcPaint (3,3,10,10) gives
    // from (2,2) and right ceil(6.67)=7, so a 5 by 5 area.
    const core::Rect area{from.x, from.y, static_cast<int>(std::ceil(p.right / scale_)) - from.x,
                          static_cast<int>(std::ceil(p.bottom / scale_)) - from.y};
    if (!area.IsEmpty() && EnsureBuffer({client.right, client.bottom})) {
        const int saved = SaveDC(buffer_);
        // The clip keeps the rest of the buffer, the previous frame, unchanged; only the requested
        // rectangle is copied to the screen.
        IntersectClipRect(buffer_, p.left, p.top, p.right, p.bottom);
        PaintInto(buffer_, area);
        RestoreDC(buffer_, saved);
        BitBlt(dc, p.left, p.top, p.right - p.left, p.bottom - p.top, buffer_, p.left, p.top,
               SRCCOPY);
    }
    EndPaint(hwnd_, &ps);
}

bool Win32NativeWindow::Grab(const std::string& pngPath) {
    core::CPaintManagerUI* pm = Manager();
    if (!hwnd_ || !pm)
        return false;
    // Flush first, so layout, the field's place and GIF frames are current before the picture is
    // drawn.
    Flush();
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return false;
    Dib dib(nullptr, w, h);
    if (!dib.Ok())
        return false;
    // The picture shows the edit's text where the native field would.
    core::CEditUI* hidden = fieldEdit_;
    // With fieldEdit_ cleared, PaintInto draws the edit's own text; the pointer is put back right
    // after.
    fieldEdit_ = nullptr;
    const core::Point size = ToLayout({w, h});
    PaintInto(dib.Dc(), {0, 0, size.x, size.y});
    fieldEdit_ = hidden;
    // GdiFlush completes pending GDI drawing before the DIB's pixels are read directly.
    GdiFlush();
    uint32_t* pixels = dib.Bits();
    for (int i = 0; i < w * h; ++i)
        pixels[i] |= 0xFF000000u; // GDI leaves alpha unset where it drew text
    Gdiplus::Bitmap picture(w, h, w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels));
    return picture.Save(platform::Utf8ToWide(pngPath).c_str(), &kPngEncoder, nullptr) ==
           Gdiplus::Ok;
}

} // namespace uilib::win32
