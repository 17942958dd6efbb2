// A window as a Windows screen reader sees it: the IAccessible tree from
// AccessibleObjectFromWindow (roles, names, states, screen locations, hit test, focus, values,
// default actions), objects that outlive their controls and window, and the events sent.
#include "uilib/core/Library.h"
#include "uilib/core/MenuWnd.h"
#include "uilib/core/Option.h"
#include "uilib/core/Progress.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/TabLayout.h"
#include "uilib/core/WindowImplBase.h"
#include "uilib/core/tests/ZipBuilder.h"
#include "uilib/win32/TestDriver.h"
#include "uilib/win32/Win32Accessible.h"
#include "uilib/win32/Win32Surface.h"
#include "uilib/win32/Win32Window.h"

#include <oleacc.h>

#include <gtest/gtest.h>

using namespace uilib::core;
using uilib::win32::TestDriver;
using uilib::win32::Win32NativeWindow;
using uilib::win32::Win32Surface;

namespace {

// Page A's children in layout order are the title, the password edit (named by its tipvalue), the
// plain edit (named by its tooltip), OK, the disabled Later, a button with only a tooltip, the
// selected option, a nameless progress at 50 of 0..200, and a plain coloured Control; the tests
// index the page's children by this order, with the coloured Control expected to be left out.
const char* const kLayout = R"(<Window size="300,200">
  <Font id="0" name="Tahoma" size="14" />
  <Container bkcolor="#FFFFFFFF">
    <TabLayout name="pages" pos="0,0,300,200" selectedid="0">
      <Container name="pageA">
        <Label name="title" pos="10,10,200,20" text="Unlock the drive" />
        <Edit name="secret" pos="10,40,150,24" password="true" tipvalue="Password" />
        <Edit name="plain" pos="10,70,150,24" tooltip="Name" />
        <Button name="ok" pos="170,40,60,24" text="OK" />
        <Button name="later" pos="170,70,60,24" text="Later" enabled="false" />
        <Button name="closebtn" pos="270,0,30,30" tooltip="Close" />
        <Option name="remember" pos="10,100,120,20" text="Remember" selected="true" />
        <Progress name="bar" pos="10,130,200,10" min="0" max="200" value="50" />
        <Control name="art" pos="250,150,40,40" bkcolor="#FF0000FF" />
      </Container>
      <Container name="pageB">
        <Button name="back" pos="10,10,60,24" text="Back" />
      </Container>
    </TabLayout>
  </Container>
</Window>)";

// The menu skin: a selected Option and a Button, which the menu test expects to come out as a
// checked and an unchecked menu item.
const char* const kMenu = R"(<Window size="160,60">
  <Container bkcolor="#FFFFFFFF">
    <Option name="Menu_Dark" pos="0,0,160,30" text="Dark mode" selected="true" />
    <Button name="Menu_Help" pos="0,30,160,30" text="Help" />
  </Container>
</Window>)";

// The tests' window: GetSkinFile names the layout in the archive that SetUp opens before Create,
// and Notify keeps the names of click senders so a test can tell whether a default action reached
// the control.
class A11yWindow : public WindowImplBase {
public:
    std::wstring GetWindowClassName() const override { return L"KelmoraA11yTestWindow"; }
    std::wstring GetSkinFile() override { return L"a11y.xml"; }
    void Notify(Notification& msg) override {
        if (msg.type == L"click" && msg.sender)
            clicks.push_back(msg.sender->GetName());
        // Passing the notification on keeps the base class's handling of it.
        WindowImplBase::Notify(msg);
    }
    // Looks up by the layout's name attribute (for example "ok"), not by the accessible name
    // ("OK") that Control() below searches by.
    CControlUI* Find(const wchar_t* name) { return m_pm.FindControl(name); }
    Win32NativeWindow& Native() { return *Win32NativeWindow::Of(*this); }
    HWND Hwnd() { return Native().Handle(); }
    std::vector<std::wstring> clicks;
};

// An owned COM pointer, enough for the tests.
template <typename T> struct Ref {
    // Holds one COM reference and releases it on destruction; a pointer stored through operator&
    // or .p is taken over, not AddRef'd.
    T* p = nullptr;
    Ref() = default;
    // No copies, so the same reference is never released twice.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p)
            p->Release();
    }
    T* operator->() const { return p; }
    // Hands out the raw pointer's address as a COM out-parameter; it should be empty then, since
    // an old pointer would be overwritten without Release.
    T** operator&() { return &p; }
};

// CHILDID_SELF asks an object about itself rather than about one of its children.
VARIANT Self() {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// Child ids passed to get_accChild and friends here are 1-based positions among the object's
// children.
VARIANT Child(long id) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Any failure, S_FALSE or null BSTR gives an empty string, so a nameless object and an unreadable
// one look the same; the BSTR is copied with its own length and then freed.
std::wstring Name(IAccessible* a, VARIANT child = Self()) {
    BSTR name = nullptr;
    if (a->get_accName(child, &name) != S_OK || !name)
        return L"";
    std::wstring out(name, SysStringLen(name));
    SysFreeString(name);
    return out;
}

// -1 when the call fails or the role comes back as something other than an integer, so it never
// equals a ROLE_SYSTEM constant.
long Role(IAccessible* a) {
    VARIANT role;
    VariantInit(&role);
    return a->get_accRole(Self(), &role) == S_OK && role.vt == VT_I4 ? role.lVal : -1;
}

long State(IAccessible* a) {
    VARIANT state;
    VariantInit(&state);
    return a->get_accState(Self(), &state) == S_OK && state.vt == VT_I4 ? state.lVal : -1;
}

// A VARIANT holding an object, as IAccessible (null when it holds none).
IAccessible* AsAccessible(VARIANT& v) {
    // A VT_I4 child id (as hit tests and focus can return) gives null; only an object is turned
    // into an IAccessible, with its own reference from QueryInterface.
    IAccessible* a = nullptr;
    if (v.vt == VT_DISPATCH && v.pdispVal)
        v.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&a));
    // Cleared in every case, releasing the VARIANT's own dispatch reference and leaving it
    // VT_EMPTY, so the same VARIANT can be passed to the next call.
    VariantClear(&v);
    return a;
}

IAccessible* ChildAt(IAccessible* a, long index) {
    IDispatch* dispatch = nullptr;
    // get_accChild answers with no object for a child that has none of its own; these tests expect
    // a full object for each control, so that case is null here.
    if (a->get_accChild(Child(index), &dispatch) != S_OK || !dispatch)
        return nullptr;
    IAccessible* child = nullptr;
    dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child));
    // The IDispatch reference is dropped once QueryInterface has given one for IAccessible.
    dispatch->Release();
    return child;
}

class AccessibleTest : public ::testing::Test {
protected:
    // Order matters: an apartment before any COM call, the surface before the window, the skin
    // open before Create reads a11y.xml, and a pump after showing so the window has handled its
    // messages before the tree is asked for.
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Win32Surface::Install();
        const std::string zip =
            uilib::core::testing::MakeZip({{"a11y.xml", kLayout}, {"menu.xml", kMenu}});
        ASSERT_TRUE(Library::Skin().Open(zip.data(), zip.size()));
        ASSERT_NE(window.Create(nullptr, L"Kelmora test", kStyleDialog, 0), nullptr);
        window.CenterWindow();
        window.ShowWindow(true);
        TestDriver::Pump();
        ASSERT_EQ(AccessibleObjectFromWindow(window.Hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&client)),
                  S_OK);
    }
    void TearDown() override {
        // The client is released here, before CoUninitialize; left to Ref's destructor it would be
        // released only when the fixture is destroyed, after the apartment is gone.
        if (client.p) {
            client.p->Release();
            client.p = nullptr;
        }
        Win32Surface::Term();
        CoUninitialize();
    }
    // The object of the page's child named `name` (the page is the client's only child).
    IAccessible* Control(const std::wstring& name) {
        // The caller takes over the returned reference; children that don't match are released in
        // the loop.
        Ref<IAccessible> page;
        page.p = ChildAt(client.p, 1);
        if (!page.p)
            return nullptr;
        long count = 0;
        page->get_accChildCount(&count);
        for (long i = 1; i <= count; ++i) {
            IAccessible* child = ChildAt(page.p, i);
            // The first match wins; an empty name finds the progress bar, the page's only nameless
            // child.
            if (child && Name(child) == name)
                return child;
            if (child)
                child->Release();
        }
        return nullptr;
    }
    // The screen rectangle of a layout rectangle.
    RECT Screen(const Rect& r) {
        // Layout units times the window's scale, truncated, e.g. OK's 170,40,60,24 at 1.5 becomes
        // 255,60 to 345,96 in client pixels.
        const double s = window.Native().Scale();
        RECT out{static_cast<LONG>(r.x * s), static_cast<LONG>(r.y * s),
                 static_cast<LONG>(r.Right() * s), static_cast<LONG>(r.Bottom() * s)};
        // The RECT is read as its two corner POINTs and moved from client to screen coordinates.
        MapWindowPoints(window.Hwnd(), nullptr, reinterpret_cast<POINT*>(&out), 2);
        return out;
    }

    A11yWindow window;
    Ref<IAccessible> client;
};

TEST_F(AccessibleTest, TheTreeHasRolesNamesStatesAndLocations) {
    EXPECT_EQ(Role(client.p), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(Name(client.p), L"Kelmora test");
    Ref<IDispatch> frame;
    // The client's parent is the object the system gives for the window itself, a different object
    // from the client.
    ASSERT_EQ(client->get_accParent(&frame), S_OK) << "the system's object of the window";
    Ref<IAccessible> frameAccessible;
    ASSERT_EQ(
        frame->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&frameAccessible)),
        S_OK);
    EXPECT_NE(static_cast<IUnknown*>(frameAccessible.p), static_cast<IUnknown*>(client.p));
    long count = 0;
    ASSERT_EQ(client->get_accChildCount(&count), S_OK);
    // The TabLayout shows only its selected page, so page B is not in the tree.
    ASSERT_EQ(count, 1) << "the shown page only";
    Ref<IAccessible> page;
    page.p = ChildAt(client.p, 1);
    ASSERT_NE(page.p, nullptr);
    EXPECT_EQ(Role(page.p), ROLE_SYSTEM_PROPERTYPAGE);

    // has lists state bits that must all be set and hasNot bits that must all be clear; 0 in
    // either checks nothing, since x & 0 is 0.
    struct Row {
        const wchar_t* name; // as read out
        long role;
        long has;
        long hasNot;
    };
    // In the layout's order without the coloured Control: names come from text, tipvalue
    // ("Password") or tooltip ("Name", "Close"), and the progress bar has none.
    const Row rows[] = {
        {L"Unlock the drive", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY,
         STATE_SYSTEM_FOCUSABLE},
        {L"Password", ROLE_SYSTEM_TEXT, STATE_SYSTEM_PROTECTED | STATE_SYSTEM_FOCUSABLE, 0},
        {L"Name", ROLE_SYSTEM_TEXT, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_PROTECTED},
        {L"OK", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_UNAVAILABLE},
        {L"Later", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE, 0},
        {L"Close", ROLE_SYSTEM_PUSHBUTTON, 0, STATE_SYSTEM_INVISIBLE},
        {L"Remember", ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_CHECKED, 0},
        {L"", ROLE_SYSTEM_PROGRESSBAR, STATE_SYSTEM_READONLY, STATE_SYSTEM_INVISIBLE},
    };
    ASSERT_EQ(page->get_accChildCount(&count), S_OK);
    // Seven named controls and the progress bar, eight rows, while page A holds nine controls.
    ASSERT_EQ(count, static_cast<long>(std::size(rows))) << "the decoration is left out";
    for (long i = 0; i < count; ++i) {
        Ref<IAccessible> child;
        child.p = ChildAt(page.p, i + 1);
        ASSERT_NE(child.p, nullptr);
        const Row& row = rows[i];
        EXPECT_EQ(Name(child.p), row.name);
        EXPECT_EQ(Role(child.p), row.role) << i;
        EXPECT_EQ(State(child.p) & row.has, row.has) << i;
        EXPECT_EQ(State(child.p) & row.hasNot, 0) << i;
        // The same answers through the parent with the child's index.
        EXPECT_EQ(Name(page.p, Child(i + 1)), row.name);
        Ref<IDispatch> parent;
        ASSERT_EQ(child->get_accParent(&parent), S_OK);
        EXPECT_EQ(static_cast<IUnknown*>(parent.p), static_cast<IUnknown*>(page.p));
    }

    for (const double scale : {1.0, 1.5}) {
        // A second window is made at each scale; the override is set back to 0 as soon as it is
        // created, before anything else is made.
        Win32NativeWindow::SetScaleOverride(scale);
        A11yWindow scaled;
        scaled.Create(nullptr, L"scaled", kStyleDialog, 0);
        scaled.ShowWindow(true);
        TestDriver::Pump();
        Win32NativeWindow::SetScaleOverride(0);
        Ref<IAccessible> root;
        ASSERT_EQ(AccessibleObjectFromWindow(scaled.Hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                             __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&root)),
                  S_OK);
        Ref<IAccessible> scaledPage;
        scaledPage.p = ChildAt(root.p, 1);
        ASSERT_NE(scaledPage.p, nullptr);
        long x = 0, y = 0, w = 0, h = 0;
        // Child 4 is OK, after the title and the two edits.
        ASSERT_EQ(scaledPage->accLocation(&x, &y, &w, &h, Child(4)), S_OK); // OK
        POINT origin{0, 0};
        ClientToScreen(scaled.Hwnd(), &origin);
        // The location is the client's screen origin plus the layout position times the scale: at
        // 1.5, x is origin + 255 and the width 90.
        EXPECT_EQ(x, origin.x + static_cast<long>(170 * scale)) << scale;
        EXPECT_EQ(y, origin.y + static_cast<long>(40 * scale)) << scale;
        EXPECT_EQ(w, static_cast<long>(60 * scale)) << scale;
        EXPECT_EQ(h, static_cast<long>(24 * scale)) << scale;
        // Closed and pumped so the window is gone before the loop's next turn destroys `scaled`.
        scaled.Close(0);
        TestDriver::Pump();
    }
}

TEST_F(AccessibleTest, HitTestFocusAndValuesAnswerAsTheWindowIs) {
    Ref<IAccessible> ok, bar, secret, plain;
    ok.p = Control(L"OK");
    // The progress bar is found by its empty name.
    bar.p = Control(L"");
    secret.p = Control(L"Password");
    plain.p = Control(L"Name");
    ASSERT_TRUE(ok.p && bar.p && secret.p && plain.p);

    // The client answers with its page, the page with the button under the point.
    const RECT r = Screen(window.Find(L"ok")->GetRect());
    // The centre of OK on screen, found the same way a reader's pointer would be.
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    VARIANT hit;
    // Hit testing goes a level at a time: the client answers with the page object, the page with
    // OK's object.
    ASSERT_EQ(client->accHitTest(middle.x, middle.y, &hit), S_OK);
    Ref<IAccessible> page;
    page.p = AsAccessible(hit);
    ASSERT_NE(page.p, nullptr);
    EXPECT_EQ(Role(page.p), ROLE_SYSTEM_PROPERTYPAGE);
    ASSERT_EQ(page->accHitTest(middle.x, middle.y, &hit), S_OK);
    Ref<IAccessible> hitOk;
    hitOk.p = AsAccessible(hit);
    EXPECT_EQ(static_cast<IUnknown*>(hitOk.p), static_cast<IUnknown*>(ok.p));
    const RECT art = Screen(window.Find(L"art")->GetRect());
    // The coloured Control has no object, so a point over it answers with the page itself as
    // CHILDID_SELF.
    ASSERT_EQ(page->accHitTest(art.left + 1, art.top + 1, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4) << "decoration: the page itself";
    EXPECT_EQ(hit.lVal, CHILDID_SELF);
    RECT whole{};
    GetWindowRect(window.Hwnd(), &whole);
    // A point outside the window gives S_FALSE and an empty VARIANT.
    EXPECT_EQ(client->accHitTest(whole.right + 5, whole.bottom + 5, &hit), S_FALSE);
    EXPECT_EQ(hit.vt, VT_EMPTY);

    VARIANT next;
    // NAVDIR_NEXT goes to the next sibling in layout order, which is the disabled Later.
    ASSERT_EQ(ok->accNavigate(NAVDIR_NEXT, Self(), &next), S_OK);
    Ref<IAccessible> later;
    later.p = AsAccessible(next);
    ASSERT_NE(later.p, nullptr);
    EXPECT_EQ(Name(later.p), L"Later");

    window.Find(L"ok")->SetFocus();
    VARIANT focus;
    // The client names the focused control's object; asked of that object itself, the answer is
    // CHILDID_SELF.
    ASSERT_EQ(client->get_accFocus(&focus), S_OK);
    Ref<IAccessible> focused;
    focused.p = AsAccessible(focus);
    EXPECT_EQ(static_cast<IUnknown*>(focused.p), static_cast<IUnknown*>(ok.p));
    EXPECT_NE(State(ok.p) & STATE_SYSTEM_FOCUSED, 0);
    ASSERT_EQ(ok->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, CHILDID_SELF);

    // A screen reader takes the focus to the edit, and the native field follows.
    ASSERT_EQ(plain->accSelect(SELFLAG_TAKEFOCUS, Self()), S_OK);
    // Taking the focus shows the native edit field, and text typed there becomes the edit's value.
    EXPECT_TRUE(TestDriver::FieldShown(window));
    TestDriver::Type(window, L"Ann");
    BSTR value = nullptr;
    ASSERT_EQ(plain->get_accValue(Self(), &value), S_OK);
    EXPECT_STREQ(value, L"Ann");
    SysFreeString(value);

    ASSERT_EQ(secret->accSelect(SELFLAG_TAKEFOCUS, Self()), S_OK);
    TestDriver::Type(window, L"hunter2");
    value = nullptr;
    // A password edit refuses its value and leaves the BSTR null even after text was typed.
    EXPECT_EQ(secret->get_accValue(Self(), &value), E_ACCESSDENIED) << "never the password";
    EXPECT_EQ(value, nullptr);
    // The field stands for the edit when a reader asks it (the system's focus event names it).
    Ref<IAccessible> field;
    // The native field's own accessible object is the edit's object, so a reader that follows the
    // system's focus event to the field reaches the edit.
    ASSERT_EQ(AccessibleObjectFromWindow(window.Native().EditHandle(),
                                         static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&field)),
              S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(field.p), static_cast<IUnknown*>(secret.p));
    EXPECT_EQ(State(field.p) & (STATE_SYSTEM_PROTECTED | STATE_SYSTEM_FOCUSED),
              STATE_SYSTEM_PROTECTED | STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(field->get_accValue(Self(), &value), E_ACCESSDENIED);

    // The value is a percentage of the range: 50 within 0..200 reads "25%".
    ASSERT_EQ(bar->get_accValue(Self(), &value), S_OK);
    EXPECT_STREQ(value, L"25%");
    SysFreeString(value);
}

TEST_F(AccessibleTest, TheDefaultActionPressesWhatIsEnabledFromTheMessageLoop) {
    // A null action means the control has no default action; a null clicked means no click
    // notification is expected.
    struct Case {
        const wchar_t* name;
        const wchar_t* action; // null: none
        const wchar_t* clicked;
    };
    // The enabled button presses, the disabled one has no action, the selected option offers
    // "Uncheck", and the label has none.
    const Case cases[] = {{L"OK", L"Press", L"ok"},
                          {L"Later", nullptr, nullptr},
                          {L"Remember", L"Uncheck", L"remember"},
                          {L"Unlock the drive", nullptr, nullptr}};
    for (const Case& c : cases) {
        Ref<IAccessible> control;
        control.p = Control(c.name);
        ASSERT_NE(control.p, nullptr) << c.name;
        BSTR action = nullptr;
        // The default action's name is compared as text, with a null BSTR standing for no action.
        control->get_accDefaultAction(Self(), &action);
        EXPECT_EQ(action ? std::wstring(action) : L"", c.action ? c.action : L"") << c.name;
        SysFreeString(action);
        window.clicks.clear();
        // accDoDefaultAction returns at once and the click is queued for the message loop, so no
        // click is seen until the pump; controls without an action answer DISP_E_MEMBERNOTFOUND.
        const HRESULT hr = control->accDoDefaultAction(Self());
        EXPECT_TRUE(window.clicks.empty()) << "not inside the caller's call";
        TestDriver::Pump();
        if (c.clicked) {
            EXPECT_EQ(hr, S_OK) << c.name;
            EXPECT_EQ(window.clicks, std::vector<std::wstring>{c.clicked});
        } else {
            EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND) << c.name;
            EXPECT_TRUE(window.clicks.empty()) << c.name;
        }
    }
    // The queued "Uncheck" has run, so the option is no longer selected.
    EXPECT_FALSE(static_cast<COptionUI*>(window.Find(L"remember"))->IsSelected());
}

TEST_F(AccessibleTest, ObjectsOutliveTheirControlsAndTheirWindow) {
    Ref<IAccessible> ok, back;
    ok.p = Control(L"OK");
    ASSERT_NE(ok.p, nullptr);
    // A press queued for a control that goes before it runs does nothing.
    ASSERT_EQ(ok->accDoDefaultAction(Self()), S_OK);
    // OK's press is already queued; OK is removed before the pump lets it run, and no click is
    // delivered.
    auto* pageA = static_cast<CContainerUI*>(window.Find(L"pageA"));
    pageA->Remove(window.Find(L"ok"));
    TestDriver::Pump();
    EXPECT_TRUE(window.clicks.empty());
    BSTR name = nullptr;
    // An object whose control is gone answers CO_E_OBJNOTCONNECTED and leaves its out-parameter
    // untouched.
    EXPECT_EQ(ok->get_accName(Self(), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(name, nullptr);
    long count = -1;
    EXPECT_EQ(ok->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);

    // The hidden page's controls: still there, out of view.
    static_cast<CTabLayoutUI*>(window.Find(L"pages"))->SelectItem(1);
    // After page B is selected the client's one child is page B, and its controls have objects of
    // their own.
    TestDriver::Pump();
    Ref<IAccessible> pageB;
    pageB.p = ChildAt(client.p, 1);
    ASSERT_NE(pageB.p, nullptr);
    back.p = ChildAt(pageB.p, 1);
    ASSERT_NE(back.p, nullptr);
    EXPECT_EQ(Name(back.p), L"Back");

    // Once the window is closed, both a control's object and the client answer
    // CO_E_OBJNOTCONNECTED to every call tried, including the default action.
    window.Close(0);
    TestDriver::Pump();
    EXPECT_EQ(back->get_accName(Self(), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(client->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    long x, y, w, h;
    EXPECT_EQ(client->accLocation(&x, &y, &w, &h, Self()), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(back->accDoDefaultAction(Self()), CO_E_OBJNOTCONNECTED);
}

TEST_F(AccessibleTest, AMenuIsAPopupOfMenuItems) {
    // The menu window's client is expected to be a menu popup, its Option a checked menu item and
    // its Button a menu item whose default action is "Execute".
    CMenuWnd* menu = CMenuWnd::CreateMenu(&window, L"menu.xml", {10, 10}, nullptr, 0);
    ASSERT_NE(menu, nullptr);
    TestDriver::Pump();
    Ref<IAccessible> popup;
    ASSERT_EQ(AccessibleObjectFromWindow(Win32NativeWindow::Of(*menu)->Handle(),
                                         static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&popup)),
              S_OK);
    EXPECT_EQ(Role(popup.p), ROLE_SYSTEM_MENUPOPUP);
    Ref<IAccessible> dark, help;
    dark.p = ChildAt(popup.p, 1);
    help.p = ChildAt(popup.p, 2);
    ASSERT_TRUE(dark.p && help.p);
    EXPECT_EQ(Role(dark.p), ROLE_SYSTEM_MENUITEM);
    EXPECT_EQ(Name(dark.p), L"Dark mode");
    EXPECT_NE(State(dark.p) & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(Role(help.p), ROLE_SYSTEM_MENUITEM);
    EXPECT_EQ(State(help.p) & STATE_SYSTEM_CHECKED, 0);
    BSTR action = nullptr;
    ASSERT_EQ(help->get_accDefaultAction(Self(), &action), S_OK);
    EXPECT_STREQ(action, L"Execute");
    SysFreeString(action);
    // Closed and pumped before the fixture's window is torn down.
    menu->Close(0);
    TestDriver::Pump();
}

// The events a reader hears, recorded in context (synchronously, inside NotifyWinEvent).
struct Heard {
    // The event and the window, object and child ids it names, as a reader would get them.
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
};
// Global because the hook callback is a plain function with no context; each step clears it before
// the change it watches.
std::vector<Heard> heard;

// With WINEVENT_INCONTEXT the callback runs inside NotifyWinEvent on the raising thread, so events
// are in heard as soon as the change returns, with no pump.
void CALLBACK Listen(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    // Only object events are kept.
    if (event >= EVENT_OBJECT_CREATE && event <= EVENT_OBJECT_END)
        heard.push_back({event, hwnd, object, child});
}

TEST_F(AccessibleTest, ChangesAreAnnouncedWithChildIdsTheClientResolves) {
    // An in-context hook needs the module holding the callback; it listens to this process's
    // threads only.
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_END, GetModuleHandleW(nullptr), Listen,
                        GetCurrentProcessId(), 0, WINEVENT_INCONTEXT);
    ASSERT_NE(hook, nullptr);
    // The bridge gives the child id that events use for a control.
    auto* bridge = window.Native().Accessibility();
    ASSERT_NE(bridge, nullptr);
    // The object an event names, found the way a reader finds it.
    auto nameOf = [&](const Heard& h) {
        // Resolves an event as a reader does, getting an object plus a child id; "?" on failure
        // makes a mismatch show up in the expectation.
        IAccessible* a = nullptr;
        VARIANT child;
        VariantInit(&child);
        if (AccessibleObjectFromEvent(h.hwnd, static_cast<DWORD>(h.object),
                                      static_cast<DWORD>(h.child), &a, &child) != S_OK ||
            !a)
            return std::wstring(L"?");
        // The child VARIANT from AccessibleObjectFromEvent is passed on, since the name may have
        // to be asked of a parent with a child id.
        const std::wstring name = Name(a, child);
        a->Release();
        return name;
    };
    auto find = [&](DWORD event, const wchar_t* control) -> const Heard* {
        // The first event of the given kind on this window's client naming the control's id; an id
        // of 0 (CHILDID_SELF) never matches, so an event about the client itself can't stand for a
        // control.
        const LONG id = bridge->ChildIdOf(window.Find(control));
        for (const Heard& h : heard)
            if (h.event == event && h.hwnd == window.Hwnd() && h.child == id && id != 0 &&
                h.object == OBJID_CLIENT)
                return &h;
        return nullptr;
    };

    heard.clear();
    window.Find(L"title")->SetText(L"Wrong password");
    const Heard* name = find(EVENT_OBJECT_NAMECHANGE, L"title");
    ASSERT_NE(name, nullptr);
    // Event child ids are negative, unlike the 1-based indexes get_accChild takes, yet
    // AccessibleObjectFromEvent resolves them through the client.
    EXPECT_LT(name->child, 0);
    EXPECT_EQ(nameOf(*name), L"Wrong password");

    // A value change is announced for the progress bar and a state change for the option.
    static_cast<CProgressUI*>(window.Find(L"bar"))->SetValue(100);
    EXPECT_NE(find(EVENT_OBJECT_VALUECHANGE, L"bar"), nullptr);
    static_cast<COptionUI*>(window.Find(L"remember"))->Selected(false);
    EXPECT_NE(find(EVENT_OBJECT_STATECHANGE, L"remember"), nullptr);

    heard.clear();
    window.Find(L"ok")->SetFocus();
    const Heard* focus = find(EVENT_OBJECT_FOCUS, L"ok");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(nameOf(*focus), L"OK");

    // An edit's focus is the native field's: named by the field, which stands for each edit.
    auto fieldFocus = [&]() -> const Heard* {
        // The last focus event raised on the native field's handle, since the field can be focused
        // more than once in a step.
        const Heard* last = nullptr;
        for (const Heard& h : heard)
            if (h.event == EVENT_OBJECT_FOCUS && h.hwnd == window.Native().EditHandle())
                last = &h;
        return last;
    };
    heard.clear();
    window.Find(L"secret")->SetFocus();
    TestDriver::Pump();
    // No focus event names the edit by its own child id; the focus is announced on the field.
    EXPECT_EQ(find(EVENT_OBJECT_FOCUS, L"secret"), nullptr);
    ASSERT_NE(fieldFocus(), nullptr);
    EXPECT_EQ(nameOf(*fieldFocus()), L"Password");
    heard.clear();
    window.Find(L"plain")->SetFocus();
    TestDriver::Pump();
    // Moving between edits keeps the system focus on the same field, yet a new focus event is
    // raised and now resolves to the other edit's name.
    ASSERT_NE(fieldFocus(), nullptr) << "the system's focus stayed on the field";
    EXPECT_EQ(nameOf(*fieldFocus()), L"Name");

    heard.clear();
    static_cast<CTabLayoutUI*>(window.Find(L"pages"))->SelectItem(1);
    // Selecting page B announces it as shown and the client's children as reordered.
    const Heard* shown = find(EVENT_OBJECT_SHOW, L"pageB");
    ASSERT_NE(shown, nullptr);
    bool reordered = false;
    for (const Heard& h : heard)
        reordered = reordered || (h.event == EVENT_OBJECT_REORDER && h.child == CHILDID_SELF);
    EXPECT_TRUE(reordered) << "the client's children changed";
    Ref<IAccessible> page;
    page.p = ChildAt(client.p, 1);
    ASSERT_NE(page.p, nullptr);
    // After the change the client's one child holds Back.
    EXPECT_EQ(Name(page.p, Child(1)), L"Back");

    // Nothing is announced of a page out of view.
    heard.clear();
    // Page A is out of view, so renaming its title raises no name change.
    window.Find(L"title")->SetText(L"Unseen");
    EXPECT_EQ(find(EVENT_OBJECT_NAMECHANGE, L"title"), nullptr);
    UnhookWinEvent(hook);
}

} // namespace
