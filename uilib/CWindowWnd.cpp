#include "uilib/CWindowWnd.h"

#include "uilib/CControlUI.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/ModalHook.h"
#include "uilib/WindowHost.h"
#include "uilib/WindowRegistry.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace uilib {
struct ModalState {
    int result = 0;
    bool done = false;
    QEventLoop* loop = nullptr;
};
} // namespace uilib

using uilib::WindowHost;
using uilib::WindowRegistry;

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
    if (serial_)
        WindowRegistry::Remove(serial_);
    if (host_) {
        host_->Detach();
        delete host_.data();
    }
}

platform::WindowHandle CWindowWnd::GetHWND() const {
    return host_ ? reinterpret_cast<platform::WindowHandle>(serial_) : nullptr;
}

CWindowWnd* CWindowWnd::FromHandle(platform::WindowHandle handle) {
    return WindowRegistry::Find(reinterpret_cast<uintptr_t>(handle));
}

platform::WindowHandle CWindowWnd::Create(platform::WindowHandle parent, std::wstring_view title,
                                          uint32_t style, uint32_t exStyle, int x, int y, int cx,
                                          int cy) {
    if (host_)
        return GetHWND();
    owner_ = parent;
    CWindowWnd* ownerWindow = FromHandle(parent);
    QWidget* parentWidget = ownerWindow ? ownerWindow->GetWidget() : nullptr;
    Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    if (parentWidget && !(exStyle & WS_EX_TOOLWINDOW))
        flags = Qt::Dialog;
    if (IsPopupMenu())
        flags = Qt::Popup;
    host_ = new WindowHost(this, parentWidget, flags);
    host_->setWindowTitle(QString::fromStdWString(std::wstring(title)));
    host_->setObjectName(QString::fromStdWString(GetWindowClassName()));
    serial_ = WindowRegistry::Add(this);
    if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT)
        host_->resize(cx, cy);
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT)
        host_->move(x, y);
    OnCreate();
    if (CPaintManagerUI* pm = GetPaintManager())
        host_->SetManager(pm);
    OnInit();
    if (style & WS_VISIBLE)
        ShowWindow(true);
    return GetHWND();
}

void CWindowWnd::ShowWindow(bool show) {
    if (!host_)
        return;
    if (!show) {
        host_->hide();
        return;
    }
    host_->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        host_->raise();
    host_->activateWindow();
}

int CWindowWnd::ShowModal() {
    if (!host_)
        return -1;
    const std::vector<uintptr_t> chain = OwnerChain();
    for (uintptr_t serial : chain) {
        if (WindowRegistry::Find(serial)->endPending_) {
            // A window on its way out asks nothing more: the run answers as a close would.
            Destroy(0);
            return 0;
        }
    }
    for (uintptr_t serial : chain)
        ++WindowRegistry::Find(serial)->pins_;
    auto state = std::make_shared<uilib::ModalState>();
    modal_ = state;
    host_->setWindowModality(host_->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    ShowWindow(true);
    QEventLoop loop;
    state->loop = &loop;
    CPaintManagerUI::EnterLoop(&loop);
    if (const uilib::ModalHook& hook = uilib::CurrentModalHook()) {
        const uintptr_t serial = serial_;
        QTimer::singleShot(0, &loop, [serial, hook] {
            if (CWindowWnd* window = WindowRegistry::Find(serial))
                hook(*window);
        });
    }
    if (!state->done && !CPaintManagerUI::QuitPosted())
        loop.exec();
    CPaintManagerUI::LeaveLoop(&loop);
    state->loop = nullptr;
    Unpin(chain, true);
    return state->result; // `this` may be gone by now
}

void CWindowWnd::RunOwnedLoop(const std::function<void()>& run) {
    const std::vector<uintptr_t> chain = OwnerChain();
    for (uintptr_t serial : chain)
        ++WindowRegistry::Find(serial)->pins_;
    run();
    Unpin(chain, false);
}

void CWindowWnd::Unpin(const std::vector<uintptr_t>& chain, bool endFirstNow) {
    // Each window whose end waited for this run ends once no run holds it any more. The window
    // of a modal run ends here (its caller no longer touches it); an owner's end is queued, so
    // that the code that asked for the run has returned before its window goes.
    for (size_t i = 0; i < chain.size(); ++i) {
        CWindowWnd* window = WindowRegistry::Find(chain[i]);
        if (!window || --window->pins_ > 0 || !window->endPending_)
            continue;
        if (i == 0 && endFirstNow)
            window->Finish();
        else
            WindowRegistry::Post(chain[i], WM_CLOSE,
                                 static_cast<platform::WParam>(window->endResult_), 0);
    }
}

std::vector<uintptr_t> CWindowWnd::OwnerChain() const {
    std::vector<uintptr_t> chain;
    constexpr size_t kDeepest = 16; // owners never form a cycle; this only bounds a broken chain
    for (const CWindowWnd* window = this; window && chain.size() < kDeepest;
         window = FromHandle(window->owner_)) {
        if (!WindowRegistry::Find(window->serial_))
            break;
        chain.push_back(window->serial_);
    }
    return chain;
}

std::vector<uintptr_t> CWindowWnd::OwnedWindows() const {
    std::vector<uintptr_t> owned;
    const platform::WindowHandle handle = GetHWND();
    if (!handle)
        return owned;
    for (CWindowWnd* window : WindowRegistry::All())
        if (window != this && window->owner_ == handle)
            owned.push_back(window->serial_);
    return owned;
}

void CWindowWnd::Close(int result) {
    if (serial_)
        WindowRegistry::Post(serial_, WM_CLOSE, static_cast<platform::WParam>(result), 0);
}

void CWindowWnd::Destroy(int result) {
    if (!GetHWND())
        return;
    if (auto state = std::move(modal_)) {
        state->result = result;
        state->done = true;
        if (state->loop)
            state->loop->exit(0);
    }
    if (pins_ > 0) {
        // Runs are under way on this window or its popups: the end waits for the outermost one
        // to return. The popups are closed, as a person would answer nothing more.
        if (!endPending_) {
            endPending_ = true;
            endResult_ = result;
            for (uintptr_t serial : OwnedWindows())
                WindowRegistry::Post(serial, WM_CLOSE, 0, 0);
        }
        return;
    }
    Finish();
}

void CWindowWnd::Finish() {
    const platform::WindowHandle handle = GetHWND();
    if (!handle)
        return;
    // Windows it owns (a menu left open) end first; their widgets would go with its own.
    for (uintptr_t serial : OwnedWindows())
        if (CWindowWnd* owned = WindowRegistry::Find(serial))
            owned->Destroy(0);
    WindowRegistry::Remove(serial_);
    if (CPaintManagerUI* pm = GetPaintManager(); pm && pm->GetRoot())
        pm->GetRoot()->SetOwner(nullptr, nullptr); // the manager may go before the widgets
    host_->hide();
    host_->Detach();
    host_->deleteLater();
    host_ = nullptr;
    OnFinalMessage(handle);
}

void CWindowWnd::DestroyWithoutFinalMessage() {
    if (!host_)
        return;
    WindowRegistry::Remove(serial_);
    host_->Detach();
    delete host_.data();
    host_ = nullptr;
}

void CWindowWnd::CenterWindow() {
    if (!host_)
        return;
    QRect area;
    // An owner not on screen yet (a question asked while the main window is being built) has no
    // place to centre on: the screen stands in, where the owner will be centred too.
    if (QWidget* parent = host_->parentWidget(); parent && parent->isVisible())
        area = parent->frameGeometry();
    else if (QScreen* screen = host_->screen() ? host_->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        host_->move(area.center() - host_->rect().center());
}

void CWindowWnd::SetIcon(unsigned resourceId) {
    if (!host_)
        return;
    const QByteArray data = CPaintManagerUI::LoadResource(static_cast<int>(resourceId), "ICON");
    QPixmap pixmap;
    if (!data.isEmpty() && pixmap.loadFromData(data))
        host_->setWindowIcon(QIcon(pixmap));
}

void CWindowWnd::MoveWindow(int x, int y, int width, int height) {
    if (!host_)
        return;
    host_->SetClientSize(QSize(width, height));
    host_->move(x - host_->ShadowMargin(), y - host_->ShadowMargin());
}

QPoint CWindowWnd::ClientToScreen(const QPoint& client) const {
    return host_ ? host_->Client()->mapToGlobal(client) : client;
}

bool CWindowWnd::SetTimer(unsigned id, unsigned elapseMs) {
    if (!serial_ || !host_)
        return false;
    WindowRegistry::SetTimer(serial_, id, elapseMs);
    return true;
}

void CWindowWnd::KillTimer(unsigned id) {
    WindowRegistry::KillTimer(serial_, id);
}

QWidget* CWindowWnd::GetWidget() const {
    return host_;
}

QWidget* CWindowWnd::GetClientWidget() const {
    return host_ ? host_->Client() : nullptr;
}

platform::LParam CWindowWnd::HandleMessage(uint32_t message, platform::WParam wParam,
                                           platform::LParam) {
    if (message == WM_CLOSE)
        Destroy(static_cast<int>(wParam));
    return 0;
}

bool CWindowWnd::PreTranslateKey(uint32_t, uint32_t) {
    return false;
}

void CWindowWnd::OnFinalMessage(platform::WindowHandle) {}
