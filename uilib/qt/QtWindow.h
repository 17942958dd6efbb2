#pragma once
// One Qt top-level widget per window: a frameless window with optional rounded corners and a
// drop shadow around a client widget that paints the core's dirty area through a QPainter
// canvas and feeds mouse, wheel and keys to the core. While an edit has the focus, a QLineEdit
// over it is the native field.
#include "uilib/core/PaintManager.h"
#include "uilib/core/Surface.h"
#include "uilib/qt/QtAccessibility.h"
#include "uilib/qt/QtFonts.h"
#include "uilib/qt/QtWindowWidgets.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace uilib::qt {

class QtNativeWindow : public core::NativeWindow, public core::IPaintObserver {
public:
    QtNativeWindow(core::CWindowWnd& window, const core::NativeWindowOptions& options);
    ~QtNativeWindow() override;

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

    void DirtyChanged() override;
    void FocusChanged(core::CControlUI* focus) override;

    // For the surface's parts and the test driver.
    core::CWindowWnd& Window() const { return window_; }
    core::CPaintManagerUI* Manager() const;
    QWidget* Widget() const;
    QWidget* Client() const;
    QLineEdit* EditField() const { return field_; }
    core::CEditUI* FieldEdit() const { return fieldEdit_; }
    const WindowFonts& Fonts() const { return fonts_; }
    bool InputEnabled() const { return inputEnabled_; }
    // Paints what the core marked dirty; picks up new animations and resyncs the field.
    void Flush();
    // A key pressed in the window: to the core (window first, then the focused control);
    // true when it was taken.
    bool Key(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers);

    // The native window of a core window made on the Qt surface (null: none).
    static QtNativeWindow* Of(core::CWindowWnd& window);

private:
    void FieldEdited();
    void StyleEditField();
    void Animate();

    core::CWindowWnd& window_;
    std::unique_ptr<AccessibilityBridge> accessibility_;
    QPointer<WindowWidget> top_; // deleted here, or with its owner's widget before
    QPointer<ClientWidget> client_;
    QPointer<QLineEdit> field_;
    core::CEditUI* fieldEdit_ = nullptr;
    bool syncing_ = false;
    bool flushQueued_ = false;
    bool inputEnabled_ = true;
    WindowFonts fonts_;
    QTimer animation_;
    uint64_t lastAdvanceMs_ = 0;
};

} // namespace uilib::qt
