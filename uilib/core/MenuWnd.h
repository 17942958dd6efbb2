#pragma once
// A pop-up menu built from a menu layout file. Clicking an entry sends kMenuClickMessage to
// the window that opened it (while the menu still exists) and closes the menu; clicking
// elsewhere or Escape closes it. The menu deletes itself when it ends. Marks are the
// program's: a click only reports the entry.
#include "uilib/core/MenuElement.h"
#include "uilib/core/WindowImplBase.h"

namespace uilib::core {

class CMenuWnd : public WindowImplBase {
public:
    // Where the menu lies from the point (default: right of and below it).
    enum Alignment : unsigned { AlignLeft = 2, AlignTop = 4, AlignRight = 8, AlignBottom = 16 };

    // Opens the menu of `file` at `point` (screen coordinates) for the window `owner`.
    // Entries named in `checks` start with its mark, the others with their layout's.
    static CMenuWnd* CreateMenu(CWindowWnd* owner, std::wstring_view file, Point point,
                                MenuCheckMap* checks = nullptr, unsigned alignment = 0);

    CControlUI* GetMenuUI() const { return m_pm.GetRoot(); }
    CMenuElementUI* FindMenuElement(std::wstring_view name) const;
    // The name of the entry whose click was sent last.
    static std::wstring GetClickedMenuName();

    std::wstring GetWindowClassName() const override { return L"MenuWnd"; }
    std::wstring GetSkinFile() override { return file_; }
    void InitWindow() override;
    void Notify(Notification& msg) override;
    std::unique_ptr<CControlUI> CreateControl(std::string_view className) override;

protected:
    void OnFinalMessage(platform::WindowHandle handle) override;
    bool IsPopupMenu() const override { return true; }

private:
    CMenuWnd() = default;

    std::wstring file_;
    Point point_;
    unsigned alignment_ = 0;
    MenuCheckMap* checks_ = nullptr;
    platform::WindowHandle owner_ = nullptr;
};

} // namespace uilib::core
