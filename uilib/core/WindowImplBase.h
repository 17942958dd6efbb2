#pragma once
// The base of the program's windows: builds the window from the skin's layout file named by
// GetSkinFile, then calls InitWindow; routes control events to Notify, key presses to
// MessageHandler (key-down) and OnChar (the typed character) before the focused control, and
// every window message to HandleCustomMessage before the library's own handling.
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/PaintManager.h"
#include "uilib/core/Window.h"

namespace uilib::core {

class WindowImplBase : public CWindowWnd, public INotifyUI, public IKeyFilter, public ControlMaker {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    virtual std::wstring GetSkinFile() = 0;
    virtual void InitWindow() {}

    // Base handling: a click on "closebtn" closes the window (1), on "minbtn" minimises it.
    void Notify(Notification& msg) override;
    // Sees key-down (wParam: the virtual key) first; `handled` consumes the key. Base: Escape
    // closes the window with 0.
    virtual platform::LParam MessageHandler(uint32_t message, platform::WParam wParam,
                                            platform::LParam lParam, bool& handled);
    // Sees the typed character (13 for Enter) after MessageHandler left the key.
    virtual platform::LParam OnChar(uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam, bool& handled);
    // Sees every window message first; `handled` keeps the library from handling it too.
    virtual platform::LParam HandleCustomMessage(uint32_t message, platform::WParam wParam,
                                                 platform::LParam lParam, bool& handled);
    // The window's own controls for layout element names (nullptr: the library's).
    std::unique_ptr<CControlUI> CreateControl(std::string_view className) override;

    platform::LParam HandleMessage(uint32_t message, platform::WParam wParam,
                                   platform::LParam lParam) override;
    bool PreKey(uint32_t message, uint32_t key, bool shift) override;

    CPaintManagerUI* GetPaintManager() override { return &m_pm; }
    const WindowInfo* GetWindowInfo() const override { return &m_info; }
    // What building the layout reported (an empty window stands in for a refused layout).
    const std::string& LayoutError() const { return layoutError_; }

    CPaintManagerUI m_pm;
    WindowInfo m_info;

protected:
    void OnCreate() override;
    void OnInit() override;

private:
    std::string layoutError_;
};

} // namespace uilib::core
