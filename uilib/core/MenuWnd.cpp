/*
 * Shows a popup menu whose layout's Option and Button elements become checkable and plain menu
 * entries. Once the window is built, InitWindow binds each entry to the shared check map and moves
 * the window so that the chosen corner sits at the given point. A click on an entry stores its
 * name in file-scope storage, sends kMenuClickMessage to the owner and closes the menu, which
 * deletes itself at its final message.
 */
#include "uilib/core/MenuWnd.h"

#include "uilib/core/Container.h"
#include "uilib/core/WindowMessages.h"

namespace uilib::core {
namespace {
// One name shared by all menus: the entry clicked last, read through GetClickedMenuName.
std::wstring clickedName;

// Walks the whole tree depth first, so entries inside nested containers are bound as well.
void BindChecks(CControlUI* control, MenuCheckMap* checks) {
    if (auto* entry = dynamic_cast<CMenuElementUI*>(control))
        entry->SetCheckMap(checks);
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            BindChecks(container->GetItemAt(i), checks);
}
} // namespace

CMenuWnd* CMenuWnd::CreateMenu(CWindowWnd* owner, std::wstring_view file, Point point,
                               MenuCheckMap* checks, unsigned alignment) {
    auto* menu = new CMenuWnd;
    menu->file_ = file;
    menu->point_ = point;
    menu->alignment_ = alignment;
    menu->checks_ = checks;
    menu->owner_ = owner ? owner->GetHWND() : nullptr;
    // On a failed Create the menu is deleted here, and the caller gets nullptr.
    if (!menu->Create(menu->owner_, L"", kStylePopup, kExStyleToolWindow)) {
        delete menu;
        return nullptr;
    }
    menu->ShowWindow(true);
    return menu;
}

CMenuElementUI* CMenuWnd::FindMenuElement(std::wstring_view name) const {
    return dynamic_cast<CMenuElementUI*>(m_pm.FindControl(name));
}

std::wstring CMenuWnd::GetClickedMenuName() {
    return clickedName;
}

std::unique_ptr<CControlUI> CMenuWnd::CreateControl(std::string_view className) {
    if (className == "Option")
        return std::make_unique<CMenuElementUI>(true);
    if (className == "Button")
        return std::make_unique<CMenuElementUI>(false);
    // Any other name returns nullptr, so LayoutBuilder falls back to the library's factory.
    return nullptr;
}

void CMenuWnd::InitWindow() {
    BindChecks(GetMenuUI(), checks_);
    Point at = point_;
    // The flags choose which corner meets the point: with AlignRight and a layout width of 150, a
    // point x of 400 puts the left edge at 250.
    if (alignment_ & AlignRight)
        at.x -= m_info.size.width;
    if (alignment_ & AlignBottom)
        at.y -= m_info.size.height;
    if (NativeWindow* native = GetNative())
        native->MoveClientTo(at);
}

void CMenuWnd::Notify(Notification& msg) {
    if (msg.type != L"click")
        return;
    auto* entry = dynamic_cast<CMenuElementUI*>(msg.sender);
    // Clicks from controls that are not menu entries are ignored.
    if (!entry)
        return;
    clickedName = entry->GetName();
    // The name is stored before the owner is told, and the menu closes only afterwards.
    if (owner_)
        platform::SendToWindow(owner_, kMenuClickMessage, 0, 0);
    Close(0);
}

void CMenuWnd::OnFinalMessage(platform::WindowHandle) {
    // CreateMenu's new is matched by this delete, so the returned pointer is not the caller's to
    // delete.
    delete this;
}

} // namespace uilib::core
