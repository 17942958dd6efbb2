// What a screen reader is told about controls, the focus ring, and the arrows in a list.
#include "uilib/core/Accessibility.h"
#include "uilib/core/Button.h"
#include "uilib/core/Edit.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/List.h"
#include "uilib/core/PaintManager.h"
#include "uilib/core/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace uilib::core;

namespace {

// Page A holds one control of each kind inside a tab layout. Page B is not selected, so its button
// must report as not showing. The bare image, the empty spacer label and the HorizontalLayout box
// check what is left out of or flattened in the tree.
const char* kLayout = R"(<Container>
    <TabLayout name="tabs" pos="0,0,400,300" selectedid="0">
      <Container name="pageA">
        <Control name="art" pos="0,0,40,40" bkimage="logo.png"/>
        <Label name="title" pos="0,40,200,20" text="Welcome"/>
        <Label name="spacer" pos="0,60,200,4"/>
        <Button name="textBtn" pos="0,70,80,20" text="Go"/>
        <Button name="tipBtn" pos="90,70,20,20" tooltip="Close"/>
        <Button name="iconBtn" pos="120,70,20,20" normalimage="eye.png"/>
        <Option name="toggle" pos="150,70,40,20" selected="true"/>
        <Option name="radio" pos="200,70,40,20" group="g" text="One"/>
        <Edit name="plain" pos="0,100,100,20" tipvalue="Your name"/>
        <Edit name="secret" pos="0,130,100,20" password="true" tooltip="Password"/>
        <Progress name="bar" pos="0,160,100,10" min="0" max="100" value="40"/>
        <Text name="link" pos="0,180,200,20" showhtml="true" text="Read {a http://x}more{/a}"/>
        <Button name="off" pos="0,210,50,20" text="Off" enabled="false"/>
        <HorizontalLayout pos="0,240,200,20"><Button name="nested" text="Deep"/></HorizontalLayout>
        <List name="list" pos="200,100,200,100"/>
      </Container>
      <Container name="pageB"><Button name="elsewhere" text="Hidden page"/></Container>
    </TabLayout>
  </Container>)";

// The program's side: a toggle and the name of its icon-only button.
struct Hints : AccessibleHints {
    // Changes the role only for the toggle; nullopt keeps the role the library picks from the
    // control's class and attributes.
    std::optional<AccessibleRole> RoleFor(const CControlUI& c) const override {
        if (c.GetName() == L"toggle")
            return AccessibleRole::Switch;
        return std::nullopt;
    }
    // An empty result leaves the name to the control's own text or attributes. The icon-only
    // button has no text, so its name comes only from here.
    std::wstring NameFor(const CControlUI& c) const override {
        if (c.GetName() == L"iconBtn")
            return L"Show password";
        if (c.GetName() == L"toggle")
            return L"Fingerprint unlock";
        return {};
    }
};

struct Window {
    CPaintManagerUI pm;
    Hints hints;
    // Lays out at 400x300 at once, so that each control's rect exists before Describe reports
    // bounds and before any paint.
    explicit Window(const char* xml = kLayout) {
        LayoutResult r = LayoutBuilder::FromXml(xml, "w.xml");
        EXPECT_TRUE(r.root) << r.error;
        pm.AttachRoot(std::move(r.root));
        pm.SetClientSize({400, 300});
        pm.LayoutIfNeeded();
    }
    CControlUI* Find(const wchar_t* name) { return pm.FindControl(name); }
    // The name must exist in the layout: Find's result is dereferenced without a check.
    AccessibleInfo Info(const wchar_t* name) { return Describe(*Find(name), &hints); }
    // Whether the last paint drew the focus ring around `name`.
    bool RingAround(const wchar_t* name) {
        // Paints the whole client area into a recording canvas and checks the first border drawn
        // in the focus-ring colour. That border counts only if it contains the named control's
        // top-left corner.
        RecordingCanvas canvas({0, 0, 400, 300});
        FixedImageSource images;
        pm.Paint(canvas, images, {0, 0, 400, 300});
        for (const auto& op : canvas.ops)
            if (op.kind == RecordingCanvas::Kind::Border &&
                op.color == CPaintManagerUI::kFocusRingColor)
                return Find(name) &&
                       op.rect.Contains({Find(name)->GetRect().x, Find(name)->GetRect().y});
        return false;
    }
};

} // namespace

TEST(Accessibility, RolesNamesStatesAndValuesFromClassAttributesAndHints) {
    Window w;
    struct Case {
        const wchar_t* control;
        AccessibleRole role;
        const wchar_t* name;
        unsigned states; // beyond showing and focusable
    };
    // Names come from text (textBtn, title), tooltip (tipBtn, secret), tipvalue (plain) or the
    // hints (iconBtn). The link's name is the plain text of its markup, without the target.
    const Case cases[] = {
        {L"pageA", AccessibleRole::Page, L"", 0},
        {L"art", AccessibleRole::Hidden, L"", 0},
        {L"title", AccessibleRole::Text, L"Welcome", 0},
        {L"spacer", AccessibleRole::Hidden, L"", 0},
        {L"textBtn", AccessibleRole::Button, L"Go", 0},
        {L"tipBtn", AccessibleRole::Button, L"Close", 0},
        {L"iconBtn", AccessibleRole::Button, L"Show password", 0},
        {L"toggle", AccessibleRole::Switch, L"Fingerprint unlock", kStateChecked},
        {L"radio", AccessibleRole::Check, L"One", 0},
        {L"plain", AccessibleRole::Edit, L"Your name", 0},
        {L"secret", AccessibleRole::ProtectedEdit, L"Password", kStateProtected},
        {L"bar", AccessibleRole::ProgressBar, L"", 0},
        {L"link", AccessibleRole::Text, L"Read more", 0},
        {L"off", AccessibleRole::Button, L"Off", kStateDisabled},
        {L"list", AccessibleRole::List, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "control " << std::string(c.control, c.control + wcslen(c.control)));
        const AccessibleInfo info = w.Info(c.control);
        EXPECT_STREQ(RoleName(info.role), RoleName(c.role));
        EXPECT_EQ(info.name, c.name);
        // Only the three bits under test are compared, so showing, focusable and any other state
        // bits don't affect the match.
        EXPECT_EQ(info.states & (kStateChecked | kStateProtected | kStateDisabled), c.states);
        EXPECT_TRUE(info.states & kStateShowing);
        // The reported bounds are the control's laid-out rect, unchanged.
        EXPECT_EQ(info.bounds, w.Find(c.control)->GetRect());
    }
    EXPECT_TRUE(w.Info(L"textBtn").hasDefaultAction);
    EXPECT_FALSE(w.Info(L"title").hasDefaultAction);
    ASSERT_TRUE(w.Info(L"bar").value);
    EXPECT_EQ(w.Info(L"bar").value->value, 40);
    // A page the tab layout doesn't show keeps its controls from reporting as showing.
    EXPECT_FALSE(w.Info(L"elsewhere").states & kStateShowing);

    // An edit's typed text is its value, never its name.
    dynamic_cast<CEditUI*>(w.Find(L"plain"))->SetText(L"typed");
    EXPECT_EQ(w.Info(L"plain").name, L"Your name");

    // The tree as listed: the shown page, then its controls with a role, boxes flattened.
    std::vector<std::wstring> top, page;
    // From the root, the outer container and the tab layout are passed through and only the
    // selected page is listed.
    for (CControlUI* c : AccessibleChildren(*w.pm.GetRoot(), &w.hints))
        top.push_back(c->GetName());
    EXPECT_EQ(top, std::vector<std::wstring>{L"pageA"});
    for (CControlUI* c : AccessibleChildren(*w.Find(L"pageA"), &w.hints))
        page.push_back(c->GetName());
    // The art image and the spacer are absent because their role is Hidden. The HorizontalLayout
    // itself is absent and its button "nested" appears in its place in document order.
    EXPECT_EQ(page, (std::vector<std::wstring>{L"title", L"textBtn", L"tipBtn", L"iconBtn",
                                               L"toggle", L"radio", L"plain", L"secret", L"bar",
                                               L"link", L"off", L"nested", L"list"}));
    // The parent skips the flattened box and the tab layout's intermediate levels, up to the page.
    EXPECT_EQ(AccessibleParent(*w.Find(L"nested"), &w.hints), w.Find(L"pageA"));
    // The page is the top of the reported tree: nothing above it has a role.
    EXPECT_EQ(AccessibleParent(*w.Find(L"pageA"), &w.hints), nullptr);
}

TEST(Accessibility, FocusRingShowsAfterKeysOnlyUntilTheMouseIsUsed) {
    Window w;
    EXPECT_FALSE(w.RingAround(L"textBtn"));
    w.Find(L"textBtn")->SetFocus(); // focus given by the program: no ring yet
    EXPECT_FALSE(w.pm.IsFocusRingShown());
    // Tab moves the focus from textBtn to tipBtn and shows the ring, since the move came from the
    // keyboard.
    w.pm.KeyDown(kKeyTab, false);
    EXPECT_TRUE(w.RingAround(L"tipBtn"));
    // Shift+Tab goes back along the same chain.
    w.pm.KeyDown(kKeyTab, true);
    EXPECT_TRUE(w.RingAround(L"textBtn"));
    // (100,80) lies inside tipBtn (x 90 to 110, y 70 to 90). Pressing and releasing the mouse
    // there hides the ring, so no ring is drawn around that button.
    w.pm.MouseDown({100, 80}, MouseButton::Left);
    w.pm.MouseUp({100, 80}, MouseButton::Left);
    EXPECT_FALSE(w.pm.IsFocusRingShown());
    EXPECT_FALSE(w.RingAround(L"tipBtn"));
}

TEST(Accessibility, ArrowsMoveWithinAListAndStopAtItsEnds) {
    Window w(R"(<Container>
        <Button name="before" pos="0,0,50,20" text="Before"/>
        <List name="list" pos="0,30,200,200"/>
        <Button name="after" pos="0,240,50,20" text="After"/>
      </Container>)");
    auto* list = dynamic_cast<CListUI*>(w.Find(L"list"));
    // Each item is a container 30 pixels high holding one named button, so focus lands on the
    // buttons while the arrows move between items.
    for (const wchar_t* name : {L"one", L"two"}) {
        auto item = std::make_unique<CContainerUI>();
        item->SetFixedHeight(30);
        auto button = std::make_unique<CButtonUI>();
        button->SetName(name);
        button->SetText(name);
        item->Add(std::move(button));
        list->Add(std::move(item));
    }
    // The list gained items after the constructor's layout, so it is laid out again before focus
    // moves.
    w.pm.LayoutIfNeeded();
    w.Find(L"one")->SetFocus();
    // Down from "one" goes to "two". At the last item Down still reports the key as handled but
    // keeps the focus, so the key goes no further.
    EXPECT_TRUE(w.pm.KeyDown(kKeyDown, false));
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"two"));
    EXPECT_TRUE(w.pm.KeyDown(kKeyDown, false));
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"two"));
    // The first Up goes back to "one" and the second stops there.
    EXPECT_TRUE(w.pm.KeyDown(kKeyUp, false));
    EXPECT_TRUE(w.pm.KeyDown(kKeyUp, false));
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"one"));
    // Described without hints, an item of a list takes the list item role from its place alone.
    EXPECT_STREQ(RoleName(Describe(*list->GetItemAt(0)).role), "list item");
    // Outside a list the arrows go along the Tab chain.
    w.Find(L"before")->SetFocus();
    // Right from "before", outside any list, follows the Tab order into the list's first button.
    EXPECT_TRUE(w.pm.KeyDown(kKeyRight, false));
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"one"));
}
