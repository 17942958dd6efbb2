// The core's accessibility model as MSAA's IAccessible. Every accessible control is a child
// object of its own; child ids in events are negative unique ids, which the client object (and
// every control object) resolves to the control's object, so a screen reader can both walk the
// tree by index and find what an event names.
#include "uilib/win32/Win32Accessible.h"

#include "uilib/core/Accessibility.h"
#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"
#include "uilib/win32/Win32Surface.h"
#include "uilib/win32/Win32Window.h"

#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace uilib::win32 {

class AccessibleObject;

// What the bridge and the objects it handed out share; the objects keep it after the bridge
// has gone, and then find no window in it.
struct AccessibleLink {
    // Cleared by the bridge's destructor; Connected checks it, so objects that outlive the bridge
    // answer CO_E_OBJNOTCONNECTED.
    Win32NativeWindow* window = nullptr;
    AccessibleObject* client = nullptr;                           // one reference held
    std::map<const core::CControlUI*, AccessibleObject*> objects; // one reference held each
    // The same objects as in objects, keyed by id, so a negative child id from an event resolves
    // back to its object; this map adds no reference.
    std::map<LONG, AccessibleObject*> byId;
    // Ids only grow, so a control that gets a new object after AccessibleGone also gets a new id;
    // the client object takes 0.
    LONG nextId = 1;
};

namespace {

using core::AccessibleInfo;
using core::AccessibleRole;
using core::CControlUI;

// Roles with no nearer MSAA role, and Hidden, fall back to a graphic.
long MsaaRole(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
        return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::Switch:
    case AccessibleRole::Check:
        return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleRole::Edit:
    case AccessibleRole::ProtectedEdit:
        return ROLE_SYSTEM_TEXT;
    case AccessibleRole::Text:
        return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::ProgressBar:
        return ROLE_SYSTEM_PROGRESSBAR;
    case AccessibleRole::List:
        return ROLE_SYSTEM_LIST;
    case AccessibleRole::ListItem:
        return ROLE_SYSTEM_LISTITEM;
    case AccessibleRole::Menu:
        return ROLE_SYSTEM_MENUPOPUP;
    case AccessibleRole::MenuItem:
        return ROLE_SYSTEM_MENUITEM;
    case AccessibleRole::Page:
        return ROLE_SYSTEM_PROPERTYPAGE;
    case AccessibleRole::Hidden:
        break;
    }
    return ROLE_SYSTEM_GRAPHIC;
}

// A control that is not showing is both invisible and offscreen; text and progress bars are
// read-only whatever their states.
long MsaaState(const AccessibleInfo& info) {
    long s = 0;
    if (info.states & core::kStateDisabled)
        s |= STATE_SYSTEM_UNAVAILABLE;
    if (info.states & core::kStateFocused)
        s |= STATE_SYSTEM_FOCUSED;
    if (info.states & core::kStateFocusable)
        s |= STATE_SYSTEM_FOCUSABLE;
    if (info.states & core::kStateChecked)
        s |= STATE_SYSTEM_CHECKED;
    if (!(info.states & core::kStateShowing))
        s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    if (info.states & core::kStateProtected)
        s |= STATE_SYSTEM_PROTECTED;
    if (info.role == AccessibleRole::Text || info.role == AccessibleRole::ProgressBar)
        s |= STATE_SYSTEM_READONLY;
    return s;
}

// Null means no default action, and a disabled control never has one; a check or switch names the
// action that flips its current state.
const wchar_t* DefaultAction(const AccessibleInfo& info) {
    if (!info.hasDefaultAction || (info.states & core::kStateDisabled))
        return nullptr;
    if (info.role == AccessibleRole::Check || info.role == AccessibleRole::Switch)
        return (info.states & core::kStateChecked) ? L"Uncheck" : L"Check";
    if (info.role == AccessibleRole::MenuItem)
        return L"Execute";
    return L"Press";
}

// The string answer of a property: S_FALSE and no string when there is none.
HRESULT StringAnswer(const std::wstring& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // An empty text leaves *out null and returns S_FALSE, which callers read as no value.
    if (text.empty())
        return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// Each object answers for the window's client area (control null, id 0) or for one control. It
// describes the control afresh from the core on every call instead of caching the answers. Through
// the shared link it can still be called after the bridge has gone, but every call then reports
// CO_E_OBJNOTCONNECTED. The link keeps one reference to each object it hands out, and each
// interface pointer given to a caller carries a reference of its own.
class AccessibleObject final : public IAccessible {
public:
    // `control` null: the window's client area.
    AccessibleObject(std::shared_ptr<AccessibleLink> link, CControlUI* control, LONG id)
        : link_(std::move(link)), control_(control), id_(id), client_(control == nullptr) {}

    // The object of `control`, made and held by the link when first asked for.
    static AccessibleObject* Of(const std::shared_ptr<AccessibleLink>& link, CControlUI* control) {
        // The client object is never made here; the bridge's constructor makes it.
        if (!control)
            return link->client;
        if (const auto it = link->objects.find(control); it != link->objects.end())
            return it->second;
        // The new object's first reference is the one the link keeps in objects.
        auto* object = new AccessibleObject(link, control, link->nextId++);
        link->objects[control] = object;
        link->byId[object->id_] = object;
        return object;
    }

    // After this, every method that checks Connected fails, even while the link's window still
    // exists.
    void Disconnect() { connected_ = false; }
    LONG Id() const { return id_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        // __uuidof: the IID_IAccessible of mingw-w64's liboleacc.a is not IAccessible's.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
            riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            // The caller receives its own reference.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // Deleting at zero also drops this object's share of the link.
        const LONG refs = InterlockedDecrement(&refs_);
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

    // IDispatch: screen readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent)
            return E_POINTER;
        *parent = nullptr;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        // The client's parent is the system's standard object for the whole window. A control's
        // parent is its accessible parent in the core, and Of maps a null parent to the client
        // object.
        if (client_)
            return CreateStdAccessibleObject(link_->window->Handle(), OBJID_WINDOW,
                                             __uuidof(IDispatch), reinterpret_cast<void**>(parent));
        *parent = Of(link_, core::AccessibleParent(*control_, Hints()));
        (*parent)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        *count = static_cast<long>(Children().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        // CHILDID_SELF is refused here: only a positive child index or a negative id names
        // something.
        AccessibleObject* target =
            child.vt == VT_I4 && child.lVal != CHILDID_SELF ? Target(child) : nullptr;
        if (!target)
            return E_INVALIDARG;
        target->AddRef();
        *out = target;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return WithTarget(child, name, [&](AccessibleObject& t) {
            // The client's name is the window title, cut at 255 characters.
            if (t.client_) {
                wchar_t title[256] = {};
                GetWindowTextW(link_->window->Handle(), title, 256);
                return StringAnswer(title, name);
            }
            return StringAnswer(t.Info().name, name);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return WithTarget(child, value, [&](AccessibleObject& t) -> HRESULT {
            if (t.client_)
                return DISP_E_MEMBERNOTFOUND;
            const AccessibleInfo info = t.Info();
            if (info.role == AccessibleRole::ProtectedEdit)
                return E_ACCESSDENIED; // a password is never read out
            if (info.role == AccessibleRole::Edit) {
                // An edit's value is its whole text, and an empty text still gives an empty string
                // and S_OK, unlike StringAnswer.
                const std::wstring text = t.control_->GetText();
                *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                return *value ? S_OK : E_OUTOFMEMORY;
            }
            if (info.value) {
                const auto& v = *info.value;
                // A ranged value is read out as a percentage. Min 0, max 200 and value 50 give 50
                // * 100 / 200 = 25%, and an empty or inverted range gives 0%.
                const int span = v.max - v.min;
                const int percent =
                    span > 0 ? std::clamp((v.value - v.min) * 100 / span, 0, 100) : 0;
                return StringAnswer(std::to_wstring(percent) + L"%", value);
            }
            return DISP_E_MEMBERNOTFOUND;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return WithTarget(child, out, [&](AccessibleObject&) { return S_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return WithTarget(child, role, [&](AccessibleObject& t) {
            role->vt = VT_I4;
            // The client reads as a popup menu when the native window is one, and otherwise as a
            // client area.
            role->lVal = t.client_ ? (link_->window->IsPopupMenu() ? ROLE_SYSTEM_MENUPOPUP
                                                                   : ROLE_SYSTEM_CLIENT)
                                   : MsaaRole(t.Info().role);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return WithTarget(child, state, [&](AccessibleObject& t) {
            HWND hwnd = link_->window->Handle();
            long s = 0;
            if (t.client_) {
                // The client is focused only when the window has the system focus and no control
                // has the core's focus.
                s = STATE_SYSTEM_FOCUSABLE;
                core::CPaintManagerUI* pm = link_->window->Manager();
                if (GetFocus() == hwnd && !(pm && pm->GetFocus()))
                    s |= STATE_SYSTEM_FOCUSED;
            } else {
                s = MsaaState(t.Info());
            }
            // A window that is not visible marks every object, the client included, invisible and
            // offscreen.
            if (!IsWindowVisible(hwnd))
                s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
            state->vt = VT_I4;
            state->lVal = s;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return WithTarget(child, help, [&](AccessibleObject&) { return S_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file)
            *file = nullptr;
        if (topic)
            *topic = 0;
        return Connected() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return WithTarget(child, keys, [&](AccessibleObject&) { return S_FALSE; });
    }
    // Three answers are tried in order. First this object, when its control has the core's focus.
    // Then a shown, not hidden focused control within this object's subtree. Last the client
    // itself, when the window has the system focus and no control has the core's. Anything else
    // gives S_FALSE.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus)
            return E_POINTER;
        VariantInit(focus);
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        core::CPaintManagerUI* pm = link_->window->Manager();
        CControlUI* focused = pm ? pm->GetFocus() : nullptr;
        if (focused && focused == control_) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            return S_OK;
        }
        // Within walks up through parents, so a focused control anywhere below this object counts,
        // not only a direct child.
        if (focused && focused->IsShown() && Within(focused) &&
            core::RoleOf(*focused, Hints()) != AccessibleRole::Hidden) {
            AccessibleObject* object = Of(link_, focused);
            object->AddRef();
            focus->vt = VT_DISPATCH;
            focus->pdispVal = object;
            return S_OK;
        }
        if (client_ && !focused && GetFocus() == link_->window->Handle()) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection)
            return E_POINTER;
        VariantInit(selection);
        // No selection is ever reported.
        return Connected() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return WithTarget(child, action, [&](AccessibleObject& t) {
            const wchar_t* name = t.client_ ? nullptr : DefaultAction(t.Info());
            return StringAnswer(name ? name : L"", action);
        });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        AccessibleObject* t = Target(child);
        if (!t)
            return E_INVALIDARG;
        // Only SELFLAG_TAKEFOCUS on a control is handled; a control that cannot take focus now
        // gets S_FALSE.
        if (flags != SELFLAG_TAKEFOCUS || t->client_)
            return DISP_E_MEMBERNOTFOUND;
        if (!t->control_->IsFocusable() || !t->control_->IsEnabled() || !t->control_->IsShown())
            return S_FALSE;
        t->control_->SetFocus();
        link_->window->Flush(); // the native field follows a focused edit
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height,
                                          VARIANT child) override {
        if (!x || !y || !width || !height)
            return E_POINTER;
        *x = *y = *width = *height = 0;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        AccessibleObject* t = Target(child);
        if (!t)
            return E_INVALIDARG;
        // The rect is in screen pixels, from ScreenRect.
        const RECT r = t->ScreenRect();
        *x = r.left;
        *y = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end)
            return E_POINTER;
        VariantInit(end);
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        AccessibleObject* t = Target(start);
        if (!t)
            return E_INVALIDARG;
        CControlUI* found = nullptr;
        // First and last child come from the target's accessible children. Next and previous find
        // the target among its accessible parent's children, so a control the parent does not list
        // has no siblings, and the client has none.
        if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
            const auto children = t->Children();
            if (!children.empty())
                found = direction == NAVDIR_FIRSTCHILD ? children.front() : children.back();
        } else if ((direction == NAVDIR_NEXT || direction == NAVDIR_PREVIOUS) && !t->client_) {
            AccessibleObject* parent = Of(link_, core::AccessibleParent(*t->control_, Hints()));
            const auto siblings = parent->Children();
            const auto at = std::find(siblings.begin(), siblings.end(), t->control_);
            if (at != siblings.end()) {
                if (direction == NAVDIR_NEXT && at + 1 != siblings.end())
                    found = *(at + 1);
                if (direction == NAVDIR_PREVIOUS && at != siblings.begin())
                    found = *(at - 1);
            }
        }
        if (!found)
            return S_FALSE;
        AccessibleObject* object = Of(link_, found);
        object->AddRef();
        end->vt = VT_DISPATCH;
        end->pdispVal = object;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (!child)
            return E_POINTER;
        VariantInit(child);
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        const POINT at{x, y};
        const RECT own = ScreenRect();
        // A point outside this object gives S_FALSE, and a point inside it but over no direct
        // child gives CHILDID_SELF; deeper descendants are not searched.
        if (!PtInRect(&own, at))
            return S_FALSE;
        // The last child over the point: later controls are painted over earlier ones.
        const auto children = Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            AccessibleObject* object = Of(link_, *it);
            const RECT r = object->ScreenRect();
            if (PtInRect(&r, at)) {
                object->AddRef();
                child->vt = VT_DISPATCH;
                child->pdispVal = object;
                return S_OK;
            }
        }
        child->vt = VT_I4;
        child->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        AccessibleObject* t = Target(child);
        if (!t)
            return E_INVALIDARG;
        if (t->client_ || !DefaultAction(t->Info()))
            return DISP_E_MEMBERNOTFOUND;
        // Pressed from the message loop, not inside the screen reader's call: a press may open
        // a modal popup, which would hold the caller until it closed.
        t->AddRef();
        // The reference taken above goes back when the last copy of the posted task is gone, so
        // the object outlives the wait even if the link lets go of it. On E_FAIL below, held dies
        // at once and the reference goes back at once.
        std::shared_ptr<AccessibleObject> held(t, [](AccessibleObject* o) { o->Release(); });
        Win32Surface* surface = Win32Surface::Instance();
        if (!surface)
            return E_FAIL;
        surface->Post([held] {
            // The connection and the control's state are checked again when the task runs, since
            // they may have changed after the call returned.
            if (held->Connected() && held->control_->IsShown() && held->control_->IsEnabled())
                held->control_->Activate(); // may end the window
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so only Release can delete the object.
    ~AccessibleObject() = default;

    // The manager must exist too, since the answers read its hints, root and focus.
    bool Connected() const { return connected_ && link_->window && link_->window->Manager(); }
    const core::AccessibleHints* Hints() const {
        return link_->window->Manager()->GetAccessibleHints();
    }
    AccessibleInfo Info() const { return core::Describe(*control_, Hints()); }
    // The client's scope is the layout root and a control's is itself; Children and Within both
    // work from it.
    CControlUI* Scope() const { return client_ ? link_->window->Manager()->GetRoot() : control_; }
    std::vector<CControlUI*> Children() const {
        CControlUI* scope = Scope();
        return scope ? core::AccessibleChildren(*scope, Hints()) : std::vector<CControlUI*>();
    }
    bool Within(const CControlUI* control) const {
        for (const CControlUI* c = control; c; c = c->GetParent())
            if (c == Scope())
                return true;
        return false;
    }
    // What a child id names: this object, its n-th child (from 1), or (negative) the object
    // with that id anywhere in the window.
    AccessibleObject* Target(const VARIANT& child) {
        if (child.vt != VT_I4)
            return nullptr;
        if (child.lVal == CHILDID_SELF)
            return this;
        // Index 1 is the first accessible child: with three children, 3 names the last and 4 names
        // nothing.
        if (child.lVal > 0) {
            const auto children = Children();
            return static_cast<size_t>(child.lVal) <= children.size()
                       ? Of(link_, children[static_cast<size_t>(child.lVal) - 1])
                       : nullptr;
        }
        // Negative ids are looked up across the whole window, so an object resolves an id named in
        // an event even when it lies outside its own subtree.
        const auto it = link_->byId.find(-child.lVal);
        return it == link_->byId.end() ? nullptr : it->second;
    }
    // A property of the object `child` names, the answer cleared first.
    template <typename Out, typename Fn> HRESULT WithTarget(const VARIANT& child, Out* out, Fn fn) {
        if (!out)
            return E_POINTER;
        // VARIANT answers are initialised and pointer answers set to null before the connection is
        // checked, so a failing call never leaves garbage in them.
        if constexpr (std::is_same_v<Out, VARIANT>)
            VariantInit(out);
        else
            *out = nullptr;
        if (!Connected())
            return CO_E_OBJNOTCONNECTED;
        AccessibleObject* t = Target(child);
        return t ? fn(*t) : E_INVALIDARG;
    }
    RECT ScreenRect() const {
        HWND hwnd = link_->window->Handle();
        RECT r{};
        if (client_) {
            GetClientRect(hwnd, &r);
        } else {
            // Layout rects scale to device pixels and widen outward, floor for the top-left and
            // ceil for the bottom-right. A rect from 10 to 21 at scale 1.5 spans 15 to 32 (31.5
            // rounded up).
            const core::Rect b = control_->GetRect();
            const double scale = link_->window->Scale();
            r = {static_cast<LONG>(std::floor(b.x * scale)),
                 static_cast<LONG>(std::floor(b.y * scale)),
                 static_cast<LONG>(std::ceil(b.Right() * scale)),
                 static_cast<LONG>(std::ceil(b.Bottom() * scale))};
        }
        // The RECT is passed as two POINTs, so both corners go from client to screen coordinates.
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    std::shared_ptr<AccessibleLink> link_;
    CControlUI* control_;
    LONG id_;
    bool client_;
    bool connected_ = true;
    // Starts at 1, the reference its creator keeps: the link's, for the client and for each object
    // made by Of.
    LONG refs_ = 1;
};

// The link holds the client object's first reference. The bridge listens for the manager's
// accessibility events only if the window has a manager at construction.
AccessibilityBridge::AccessibilityBridge(Win32NativeWindow& window)
    : link_(std::make_shared<AccessibleLink>()) {
    link_->window = &window;
    link_->client = new AccessibleObject(link_, nullptr, 0);
    if (core::CPaintManagerUI* pm = window.Manager())
        pm->AddAccessibleListener(this);
}

AccessibilityBridge::~AccessibilityBridge() {
    if (link_->window)
        if (core::CPaintManagerUI* pm = link_->window->Manager())
            pm->RemoveAccessibleListener(this);
    // Once window is null, Connected fails for every object still held by a screen reader; those
    // objects live on until their last Release.
    link_->window = nullptr;
    // Released outside the maps: a last release deletes an object, which holds the link.
    std::vector<AccessibleObject*> held;
    for (const auto& [control, object] : link_->objects)
        held.push_back(object);
    held.push_back(link_->client);
    link_->objects.clear();
    link_->byId.clear();
    link_->client = nullptr;
    for (AccessibleObject* object : held) {
        object->Disconnect();
        object->Release();
    }
}

LRESULT AccessibilityBridge::GetObject(WPARAM w, LPARAM l) {
    // Only OBJID_CLIENT is answered, with the client object; lParam's low 32 bits are read as
    // signed because object ids are negative. A return of 0 leaves the request to default
    // processing.
    if (static_cast<LONG>(static_cast<DWORD>(l)) != OBJID_CLIENT || !link_->client)
        return 0;
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), w, link_->client);
    // LresultFromObject gives a negative error on failure, which becomes 0 here.
    return result > 0 ? result : 0;
}

LRESULT AccessibilityBridge::GetFieldObject(WPARAM w, LPARAM l, core::CControlUI* edit) {
    // The native edit field answers with the edit control's object, made on demand, the same
    // object whose negative id events carry.
    if (static_cast<LONG>(static_cast<DWORD>(l)) != OBJID_CLIENT || !edit || !link_->window)
        return 0;
    const LRESULT result =
        LresultFromObject(__uuidof(IAccessible), w, AccessibleObject::Of(link_, edit));
    return result > 0 ? result : 0;
}

LONG AccessibilityBridge::ChildIdOf(const core::CControlUI* control) const {
    const auto it = link_->objects.find(control);
    // 0 for a control that has no object yet; otherwise the negative id that events use.
    return it == link_->objects.end() ? 0 : -it->second->Id();
}

void AccessibilityBridge::AccessibleEvent(core::CControlUI& control,
                                          core::AccessibleChange change) {
    if (!link_->window)
        return;
    HWND hwnd = link_->window->Handle();
    // Of makes the object if needed, so each event carries an id that any object can resolve
    // through byId.
    const LONG child = -AccessibleObject::Of(link_, &control)->Id();
    switch (change) {
    case core::AccessibleChange::Name:
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, child);
        break;
    case core::AccessibleChange::Value:
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, child);
        break;
    case core::AccessibleChange::State:
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, child);
        break;
    case core::AccessibleChange::Shown: {
        // A page shown: it, and its parent's children changed (the page it replaces went).
        NotifyWinEvent(EVENT_OBJECT_SHOW, hwnd, OBJID_CLIENT, child);
        core::CPaintManagerUI* pm = link_->window->Manager();
        CControlUI* parent =
            core::AccessibleParent(control, pm ? pm->GetAccessibleHints() : nullptr);
        // A control with no accessible parent reports the reorder on the client itself.
        NotifyWinEvent(EVENT_OBJECT_REORDER, hwnd, OBJID_CLIENT,
                       parent ? -AccessibleObject::Of(link_, parent)->Id() : CHILDID_SELF);
        break;
    }
    case core::AccessibleChange::Focus:
        // The native field over a focused edit has the system's focus, whose event names it.
        if (!dynamic_cast<core::CEditUI*>(&control))
            NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, child);
        break;
    }
}

// The control's object leaves both maps and is disconnected, so later calls on it fail. It loses
// the link's reference, and references held by screen readers keep it alive until they are
// released.
void AccessibilityBridge::AccessibleGone(core::CControlUI& control) {
    const auto it = link_->objects.find(&control);
    if (it == link_->objects.end())
        return;
    AccessibleObject* object = it->second;
    link_->objects.erase(it);
    link_->byId.erase(object->Id());
    object->Disconnect();
    object->Release();
}

} // namespace uilib::win32
