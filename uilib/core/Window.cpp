#include "uilib/core/Window.h"

#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/Library.h"
#include "uilib/core/PaintManager.h"
#include "uilib/core/WindowMessages.h"
#include "uilib/core/WindowRegistry.h"

namespace uilib::core {

struct CWindowWnd::ModalState {
    int result = 0;
    LoopRun run;
};

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
    DestroyWithoutFinalMessage();
}

platform::WindowHandle CWindowWnd::GetHWND() const {
    return native_ ? reinterpret_cast<platform::WindowHandle>(serial_) : nullptr;
}

CWindowWnd* CWindowWnd::FromHandle(platform::WindowHandle handle) {
    return WindowRegistry::Find(reinterpret_cast<uintptr_t>(handle));
}

platform::WindowHandle CWindowWnd::Create(platform::WindowHandle owner, std::wstring_view title,
                                          uint32_t style, uint32_t exStyle, int x, int y, int cx,
                                          int cy) {
    Surface* surface = CurrentSurface();
    if (native_ || !surface)
        return GetHWND();
    owner_ = owner;
    NativeWindowOptions options;
    options.owner = FromHandle(owner);
    options.title = title;
    options.className = GetWindowClassName();
    options.toolWindow = (exStyle & kExStyleToolWindow) != 0;
    options.popupMenu = IsPopupMenu();
    native_ = surface->CreateNativeWindow(*this, options);
    if (!native_)
        return nullptr;
    serial_ = WindowRegistry::Add(this);
    OnCreate();
    // The layout's size wins over the one asked for: the program asks for its window's size
    // once more at creation, and the skin knows better.
    const WindowInfo* info = GetWindowInfo();
    if (info)
        native_->SetLook(WindowLook{info->caption, info->roundCorner, info->shadow, info->bkColor});
    if (info && !info->size.IsEmpty())
        native_->SetClientSize(info->size);
    else if (cx != kUseDefault && cy != kUseDefault)
        native_->SetClientSize({cx, cy});
    if (x != kUseDefault && y != kUseDefault)
        native_->MoveClientTo({x, y});
    OnInit();
    if (style & kStyleVisible)
        ShowWindow(true);
    return GetHWND();
}

void CWindowWnd::ShowWindow(bool show) {
    if (!native_)
        return;
    native_->Show(show);
    if (show)
        native_->Activate();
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

void CWindowWnd::Pin(const std::vector<uintptr_t>& chain) {
    for (uintptr_t serial : chain)
        ++WindowRegistry::Find(serial)->pins_;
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
            WindowRegistry::Post(chain[i], kCloseMessage,
                                 static_cast<platform::WParam>(window->endResult_), 0);
    }
}

int CWindowWnd::ShowModal() {
    if (!native_ || modal_)
        return -1;
    const std::vector<uintptr_t> chain = OwnerChain();
    for (uintptr_t serial : chain) {
        if (WindowRegistry::Find(serial)->endPending_) {
            // A window on its way out asks nothing more: the run answers as a close would.
            Destroy(0);
            return 0;
        }
    }
    Pin(chain);
    auto state = std::make_shared<ModalState>();
    modal_ = state;
    CWindowWnd* owner = FromHandle(owner_);
    const uintptr_t ownerSerial = owner ? owner->serial_ : 0;
    if (owner && owner->native_)
        owner->native_->SetEnabled(false);
    native_->SetModal(true);
    ShowWindow(true);
    if (const Library::ModalHook& hook = Library::CurrentModalHook()) {
        const uintptr_t serial = serial_;
        CurrentSurface()->Post([serial, hook] {
            if (CWindowWnd* window = WindowRegistry::Find(serial))
                hook(*window);
        });
    }
    if (!state->run.done)
        Library::RunLoop(state->run);
    // `this` may have ended inside the run (its end then waits in Unpin below, or it was
    // deleted by its owner's code): only the registry says what still exists.
    if (CWindowWnd* stillOwner = WindowRegistry::Find(ownerSerial);
        stillOwner && stillOwner->native_)
        stillOwner->native_->SetEnabled(true);
    if (CWindowWnd* self = WindowRegistry::Find(chain.front()); self && self->modal_ == state) {
        self->modal_.reset();
        if (self->native_)
            self->native_->SetModal(false);
    }
    Unpin(chain, true);
    return state->result;
}

void CWindowWnd::RunOwnedLoop(const std::function<void()>& run) {
    const std::vector<uintptr_t> chain = OwnerChain();
    Pin(chain);
    run();
    Unpin(chain, false);
}

void CWindowWnd::Close(int result) {
    if (serial_)
        WindowRegistry::Post(serial_, kCloseMessage, static_cast<platform::WParam>(result), 0);
}

void CWindowWnd::Destroy(int result) {
    if (!GetHWND())
        return;
    EndModalRun(result);
    if (pins_ > 0) {
        // Runs are under way on this window or its popups: the end waits for the outermost one
        // to return. The popups are closed, as a person would answer nothing more.
        if (!endPending_) {
            endPending_ = true;
            endResult_ = result;
            if (native_)
                native_->Show(false);
            for (uintptr_t serial : OwnedWindows())
                WindowRegistry::Post(serial, kCloseMessage, 0, 0);
        }
        return;
    }
    Finish();
}

void CWindowWnd::Finish() {
    const platform::WindowHandle handle = GetHWND();
    if (!handle)
        return;
    // Windows it owns (a menu left open) end first.
    for (uintptr_t serial : OwnedWindows())
        if (CWindowWnd* owned = WindowRegistry::Find(serial))
            owned->Destroy(0);
    WindowRegistry::Remove(serial_);
    native_->Show(false);
    native_.reset();
    endPending_ = false;
    OnFinalMessage(handle); // may delete this
}

void CWindowWnd::DestroyWithoutFinalMessage() {
    if (serial_)
        WindowRegistry::Remove(serial_);
    EndModalRun(0);
    native_.reset();
}

void CWindowWnd::EndModalRun(int result) {
    const std::shared_ptr<ModalState> state = modal_;
    if (!state || state->run.done)
        return;
    state->result = result;
    if (Surface* surface = CurrentSurface())
        surface->ExitLoop(state->run);
    state->run.done = true;
}

void CWindowWnd::CenterWindow() {
    if (native_)
        native_->Center();
}

void CWindowWnd::Minimize() {
    if (native_)
        native_->Minimize();
}

void CWindowWnd::SetIcon(unsigned resourceId) {
    if (!native_)
        return;
    const std::string bytes = Library::LoadResource(static_cast<int>(resourceId), "ICON");
    if (!bytes.empty())
        native_->SetIcon(bytes);
}

void CWindowWnd::MoveWindow(int x, int y, int width, int height) {
    if (!native_)
        return;
    native_->SetClientSize({width, height});
    native_->MoveClientTo({x, y});
}

Point CWindowWnd::ClientToScreen(Point client) const {
    if (!native_)
        return client;
    const Rect at = native_->ClientScreenRect();
    return {at.x + client.x, at.y + client.y};
}

bool CWindowWnd::SetTimer(unsigned id, unsigned elapseMs) {
    if (!native_)
        return false;
    WindowRegistry::SetTimer(serial_, id, elapseMs);
    return true;
}

void CWindowWnd::KillTimer(unsigned id) {
    WindowRegistry::KillTimer(serial_, id);
}

platform::LParam CWindowWnd::HandleMessage(uint32_t message, platform::WParam wParam,
                                           platform::LParam) {
    if (message == kCloseMessage)
        Destroy(static_cast<int>(wParam));
    return 0;
}

void CWindowWnd::OnFinalMessage(platform::WindowHandle) {}

} // namespace uilib::core
