#pragma once
// One native popup window per core window: rounded region, the caption band for dragging,
// cursors, double-buffered painting of the core's dirty area through the GDI canvas, mouse and
// keys fed to the core (keys to the window's filters first), messages of the system and the
// program handed to the window, and the native EDIT over the focused edit.
#include "uilib/core/PaintManager.h"
#include "uilib/core/Surface.h"
#include "uilib/win32/GdiFonts.h"
#include "uilib/win32/Win32Shadow.h"

#include <memory>

#include "uilib/win32/WinHeaders.h"

namespace uilib::core {
class CEditUI;
}

namespace uilib::win32 {

class AccessibilityBridge;

class Win32NativeWindow : public core::NativeWindow {
public:
    Win32NativeWindow(core::CWindowWnd& window, const core::NativeWindowOptions& options);
    ~Win32NativeWindow() override;

    void Show(bool show) override;
    bool IsVisible() const override;
    void Minimize() override;
    void SetClientSize(core::Size size) override;
    void MoveClientTo(core::Point screen) override;
    core::Rect ClientScreenRect() const override;
    void Center() override;
    void SetTitle(std::wstring_view title) override;
    void SetIcon(const std::string& bytes) override;
    void SetLook(const core::WindowLook& look) override;
    void SetEnabled(bool enabled) override;
    void SetModal(bool modal) override;
    void Invalidate(const core::Rect& rect) override;
    void SetCapture(bool capture) override;
    void SetCursor(core::Cursor cursor) override;
    void Activate() override;
    void ShowEditField(core::CEditUI* edit) override;
    void SyncEditField() override;
    void HideEditField() override;
    bool Grab(const std::string& pngPath) override;

    HWND Handle() const { return hwnd_; }
    HWND EditHandle() const { return field_; }
    core::CEditUI* FieldEdit() const { return fieldEdit_; }
    bool FieldShown() const { return field_ && IsWindowVisible(field_); }
    core::CWindowWnd& Window() const { return window_; }
    core::CPaintManagerUI* Manager() const;
    bool IsPopupMenu() const { return popupMenu_; }
    // What screen readers see of the window (null: it has no controls).
    AccessibilityBridge* Accessibility() const { return accessibility_.get(); }
    WindowFonts& Fonts() { return fonts_; }
    // Screen pixels per layout pixel (the window's DPI over 96).
    double Scale() const { return scale_; }
    // Windows made from now on take this scale instead of their DPI's (tests); 0: the DPI's.
    static void SetScaleOverride(double scale);

    // Repaints what the core marked dirty, follows the focus with the native field, and
    // gives new animations their frames.
    void Flush();
    // A key from the window or its field, offered to the core (the window's filters first);
    // true when taken. The window may have ended when it returns.
    bool Key(UINT message, WPARAM key);
    // The field's text and selection, after an edit there, reported to the core.
    void FieldEdited();

    // The native window of a core window made on this surface (null: none).
    static Win32NativeWindow* Of(core::CWindowWnd& window);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK FieldProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    LRESULT FieldMessage(UINT message, WPARAM w, LPARAM l);
    void Paint();
    void PaintInto(HDC dc, const core::Rect& area);
    bool EnsureBuffer(core::Size size);
    void UpdateRegion();
    LRESULT HitTest(LPARAM l) const;
    void Mouse(UINT message, WPARAM w, LPARAM l);
    void ClickLink(core::Point at);
    // The tip of the control under the mouse, shown by a tooltip control after the usual wait.
    void UpdateToolTip(core::Point at);
    void Animate();
    HBRUSH FieldColors(HDC dc);
    HFONT FieldFont(); // for what the field shows now
    core::Argb FieldBackground() const;

    core::CWindowWnd& window_;
    HWND hwnd_ = nullptr;
    bool popupMenu_ = false;
    core::Point ToLayout(POINT device) const;
    core::Point ScreenToLayout(POINT screen) const;
    RECT ToDevice(const core::Rect& layout) const;
    int Px(int layout) const;
    void SetFonts();

    core::WindowLook look_;
    double scale_ = 1.0;
    WindowFonts fonts_;      // for the canvas, which scales
    WindowFonts fieldFonts_; // for the native field, at the screen's size
    bool trackingLeave_ = false;
    bool keyTaken_ = false; // the last key-down was taken: its character is not typed again

    HDC buffer_ = nullptr; // the back buffer's device context, with its DIB selected
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    core::Size bufferSize_;

    HWND field_ = nullptr;
    WNDPROC fieldDefault_ = nullptr;
    core::CEditUI* fieldEdit_ = nullptr;
    bool syncing_ = false;
    HBRUSH fieldBrush_ = nullptr;
    core::Argb fieldBrushColor_ = 0;

    uint64_t lastAdvanceMs_ = 0;
    bool animating_ = false;
    HICON icons_[2] = {nullptr, nullptr};
    std::unique_ptr<ShadowWindow> shadow_; // Windows only (see SetLook)
    HWND tip_ = nullptr;                   // owned by the window, ends with it
    std::wstring tipText_;
    std::unique_ptr<AccessibilityBridge> accessibility_;

public:
    // The tooltip's text while one is set ("" when none).
    std::wstring ToolTipText() const;
};

} // namespace uilib::win32
