#pragma once
// The Qt surface under test: the application once per executable, small skins made in memory,
// pixels of a window's picture, and a window that records what reaches it.
#include "uilib/core/WindowImplBase.h"

#include <QColor>
#include <QImage>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace uilib::qt::testing {

void EnsureSurface();
// A PNG of one colour; with a border of another colour `border` pixels wide.
std::string Png(int width, int height, QColor fill, QColor borderColor = QColor(), int border = 0);
// Installs a skin of these files.
void InstallSkin(const std::map<std::string, std::string>& files);
// The colour of a pixel of the window's client area as painted (device pixel ratio `ratio`).
QColor PixelAt(core::CWindowWnd& window, int x, int y, qreal ratio = 1.0);

class TestWindow : public core::WindowImplBase {
public:
    explicit TestWindow(std::wstring skin) : skin_(std::move(skin)) {}

    std::wstring GetWindowClassName() const override { return L"TestWnd"; }
    std::wstring GetSkinFile() override { return skin_; }
    void InitWindow() override { ++inits; }

    struct Seen {
        std::wstring type;
        std::wstring sender;
        core::Point mouse;
        platform::WParam wParam;
    };
    void Notify(core::Notification& msg) override {
        notes.push_back(
            {msg.type, msg.sender ? msg.sender->GetName() : L"", msg.mouse, msg.wParam});
        WindowImplBase::Notify(msg);
    }
    platform::LParam HandleCustomMessage(uint32_t m, platform::WParam w, platform::LParam l,
                                         bool& handled) override {
        messages.push_back({m, w, l});
        if (onMessage)
            return onMessage(m, w, l, handled);
        return 0;
    }
    platform::LParam MessageHandler(uint32_t m, platform::WParam w, platform::LParam l,
                                    bool& handled) override {
        keys.push_back(static_cast<uint32_t>(w));
        if (consumeTab && w == core::kKeyTab) {
            handled = true;
            return 0;
        }
        return WindowImplBase::MessageHandler(m, w, l, handled);
    }
    platform::LParam OnChar(uint32_t, platform::WParam w, platform::LParam,
                            bool& handled) override {
        chars.push_back(static_cast<uint32_t>(w));
        handled = false;
        return 0;
    }
    void OnFinalMessage(platform::WindowHandle) override { ++finals; }

    template <class T = core::CControlUI> T* Find(std::wstring_view name) {
        return dynamic_cast<T*>(m_pm.FindControl(name));
    }
    size_t Count(const std::wstring& type) const {
        size_t n = 0;
        for (const auto& s : notes)
            n += s.type == type;
        return n;
    }

    struct Message {
        uint32_t id;
        platform::WParam wParam;
        platform::LParam lParam;
    };
    std::vector<Seen> notes;
    std::vector<Message> messages;
    std::vector<uint32_t> keys;
    std::vector<uint32_t> chars;
    std::function<platform::LParam(uint32_t, platform::WParam, platform::LParam, bool&)> onMessage;
    bool consumeTab = false;
    int inits = 0;
    int finals = 0;

private:
    std::wstring skin_;
};

} // namespace uilib::qt::testing
