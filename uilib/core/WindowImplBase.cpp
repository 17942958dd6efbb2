/*
 * Builds the window's controls from the skin layout when the window is created. If the layout is
 * refused, an empty container stands in and the reason is kept for LayoutError. The window then
 * registers itself with its paint manager as notifier and key filter. Key presses reach
 * MessageHandler and then OnChar through PreKey, and each window message reaches
 * HandleCustomMessage before CWindowWnd.
 */
#include "uilib/core/WindowImplBase.h"

#include "platform/TextCodec.h"
#include "uilib/core/Container.h"
#include "uilib/core/Library.h"
#include "uilib/core/WindowMessages.h"

namespace uilib::core {

WindowImplBase::WindowImplBase() = default;

// Unregisters from m_pm before the native window is destroyed, so the paint manager no longer
// holds this object as a notifier or key filter while the window goes.
WindowImplBase::~WindowImplBase() {
    m_pm.RemoveNotifier(this);
    m_pm.RemoveKeyFilter(this);
    // The native window paints the controls: it goes before them.
    DestroyWithoutFinalMessage();
}

void WindowImplBase::OnCreate() {
    // The skin file name is wide while the builder takes UTF-8; this window, a ControlMaker, is
    // passed along with it.
    LayoutResult layout =
        LayoutBuilder::FromSkin(Library::Skin(), platform::WideToUtf8(GetSkinFile()), this);
    // A refused layout still leaves a root to attach. The builder's error is kept, or "no layout"
    // when it gave no text.
    if (!layout.root) {
        layoutError_ = layout.error.empty() ? "no layout" : layout.error;
        layout.root = std::make_unique<CContainerUI>();
    }
    // Only a layout whose root describes a window replaces m_info; otherwise the size set before
    // creation is used for the client area.
    if (layout.isWindow)
        m_info = layout.window;
    m_pm.SetClientSize(m_info.size);
    m_pm.AttachRoot(std::move(layout.root));
    // Registration comes after the root is attached, so notifications and keys reach this window
    // only once it has controls.
    m_pm.AddNotifier(this);
    m_pm.AddKeyFilter(this);
}

void WindowImplBase::OnInit() {
    InitWindow();
}

void WindowImplBase::Notify(Notification& msg) {
    // Only clicks with a sender are acted on; any other notification passes with no effect.
    if (msg.type != L"click" || !msg.sender)
        return;
    const std::wstring& name = msg.sender->GetName();
    if (name == L"closebtn")
        Close(1);
    else if (name == L"minbtn")
        Minimize();
}

platform::LParam WindowImplBase::MessageHandler(uint32_t message, platform::WParam wParam,
                                                platform::LParam, bool& handled) {
    // Escape on key-down closes with result 0, while the close button closes with 1. The return
    // value is 0 in every case.
    if (message == kKeyDownMessage && wParam == kKeyEscape) {
        Close(0);
        handled = true;
    }
    return 0;
}

platform::LParam WindowImplBase::OnChar(uint32_t, platform::WParam, platform::LParam,
                                        bool& handled) {
    handled = false;
    return 0;
}

platform::LParam WindowImplBase::HandleCustomMessage(uint32_t, platform::WParam, platform::LParam,
                                                     bool& handled) {
    handled = false;
    return 0;
}

std::unique_ptr<CControlUI> WindowImplBase::CreateControl(std::string_view) {
    return nullptr;
}

platform::LParam WindowImplBase::HandleMessage(uint32_t message, platform::WParam wParam,
                                               platform::LParam lParam) {
    bool handled = false;
    const platform::LParam result = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled)
        return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam); // may end the window
}

// Key-down goes to MessageHandler and a typed character to OnChar, each with the key as wParam and
// 0 as lParam. The shift flag is not used, and returning true consumes the key before the focused
// control sees it.
bool WindowImplBase::PreKey(uint32_t message, uint32_t key, bool) {
    bool handled = false;
    if (message == kKeyDownMessage)
        MessageHandler(message, key, 0, handled);
    else if (message == kCharMessage)
        OnChar(message, key, 0, handled);
    return handled;
}

} // namespace uilib::core
