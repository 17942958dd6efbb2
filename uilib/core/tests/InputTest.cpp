/*
 * Drives a paint manager with mouse, keyboard and character input on small XML layouts. The tests
 * check which notifications it raises, where focus and hover land, and what area it marks dirty.
 * The Window fixture owns the manager and registers itself as both notifier and key filter. It
 * records each notification as "type:name" so a test can take the sequence and compare it. An
 * optional onNotify hook lets a test react to notifications, and a keys predicate lets it swallow
 * keys. Each test feeds events and then reads focus, the hot control, the selection or the dirty
 * rect back from the manager.
 */
#include "uilib/core/Edit.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/List.h"
#include "uilib/core/PaintManager.h"
#include "uilib/core/RecordingCanvas.h"
#include "uilib/core/TabLayout.h"

#include <functional>
#include <gtest/gtest.h>

using namespace uilib::core;

namespace {
struct Window : INotifyUI, IKeyFilter {
    CPaintManagerUI pm;
    std::vector<std::wstring> events;
    // Optional predicate over (message, key). When it is unset, PreKey returns false and the key
    // goes on to the focused control. When it returns true, the key is taken before any control
    // sees it.
    std::function<bool(uint32_t, uint32_t)> keys;
    std::function<void(Notification&)> onNotify;

    explicit Window(const char* xml) {
        // A failed parse leaves r.root empty and puts the reason in r.error, which the expectation
        // prints.
        LayoutResult r = LayoutBuilder::FromXml(xml, "w.xml");
        EXPECT_TRUE(r.root) << r.error;
        pm.AttachRoot(std::move(r.root));
        // A fixed 400x300 client area, which is also what the first TakeDirty reports.
        pm.SetClientSize({400, 300});
        pm.AddNotifier(this);
        pm.AddKeyFilter(this);
    }
    void Notify(Notification& n) override {
        // For example, a click on b1 is recorded as click:b1. The sender's name is read before
        // onNotify runs, because that hook may remove the sender.
        events.push_back(n.type + L":" + n.sender->GetName());
        if (onNotify)
            onNotify(n);
    }
    bool PreKey(uint32_t message, uint32_t key, bool) override {
        return keys && keys(message, key);
    }
    // Moves first so the point is hot before the press, then presses and releases the left button
    // at that same point.
    void Click(Point p) {
        pm.MouseMove(p);
        pm.MouseDown(p, MouseButton::Left);
        pm.MouseUp(p, MouseButton::Left);
    }
    // Hands back the recorded events and empties the list, so each check sees only what happened
    // since the previous Take.
    std::vector<std::wstring> Take() { return std::exchange(events, {}); }
    CControlUI* Find(const wchar_t* name) { return pm.FindControl(name); }
};

// Positions are x,y,width,height. b1 spans x 0..50, the disabled b2 spans 60..110, b3 spans
// 120..170, and the list fills x 200..400. e, cover and the hidden container stack down at y 30,
// 60 and 90.
const char* kLayout = R"(<Container>
    <Button name="b1" pos="0,0,50,20" cursor="hand" tooltip="first"/>
    <Edit name="e" pos="0,30,100,20"/>
    <Label name="cover" pos="0,60,100,20"/>
    <Container pos="0,90,100,20" visible="false"><Button name="hidden"/></Container>
    <Button name="b2" pos="60,0,50,20" enabled="false"/>
    <Button name="b3" pos="120,0,50,20"/>
    <List name="list" pos="200,0,200,300"/>
  </Container>)";
} // namespace

TEST(Input, ClickIsAPressAndAReleaseOverTheSameControl) {
    Window w(kLayout);
    w.Click({10, 10});
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"click:b1"}));
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"b1"));
    EXPECT_EQ(w.pm.GetHot(), w.Find(L"b1"));
    EXPECT_EQ(w.pm.CursorAt({10, 10}), Cursor::Hand);
    EXPECT_EQ(w.pm.ToolTipAt({10, 10}), L"first");

    // Pressed, dragged off and released elsewhere: no click; capture keeps others cold.
    w.pm.MouseDown({10, 10}, MouseButton::Left);
    EXPECT_TRUE(w.Find(L"b1")->IsPushed());
    w.pm.MouseMove({130, 10});
    EXPECT_EQ(w.pm.GetHot(), nullptr);
    // Releasing away from b1 clears its pushed state without a click.
    w.pm.MouseUp({130, 10}, MouseButton::Left);
    EXPECT_FALSE(w.Find(L"b1")->IsPushed());
    EXPECT_TRUE(w.Take().empty());

    w.Click({70, 10}); // disabled
    w.Click({10, 65}); // a label takes no clicks
    // Only the left button clicks, so a right press and release on b1 raise nothing.
    w.pm.MouseDown({10, 10}, MouseButton::Right);
    w.pm.MouseUp({10, 10}, MouseButton::Right);
    EXPECT_TRUE(w.Take().empty());
}

TEST(Input, AListenerMayDeleteTheClickedControl) {
    Window w(kLayout);
    // The hook removes b1 from the root during its own click notification. The manager must then
    // hold neither hot nor focus on it, and a later move over the empty spot finds no control.
    w.onNotify = [&w](Notification& n) {
        if (n.type == L"click")
            dynamic_cast<CContainerUI*>(w.pm.GetRoot())->Remove(n.sender);
    };
    w.Click({10, 10});
    EXPECT_EQ(w.Find(L"b1"), nullptr);
    EXPECT_EQ(w.pm.GetHot(), nullptr);
    EXPECT_EQ(w.pm.GetFocus(), nullptr);
    w.pm.MouseMove({10, 10});
    EXPECT_EQ(w.pm.GetHot(), nullptr);
}

TEST(Input, TabChainAndKeysGoToTheWindowFirst) {
    Window w(kLayout);
    // Shown, enabled, focusable, in layout order: b1, e, b3; the hidden and disabled skipped.
    std::vector<std::wstring> order;
    // Four Tabs starting from no focus: b1, e, b3, then a wrap back to b1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(w.pm.KeyDown(kKeyTab, false));
        order.push_back(w.pm.GetFocus()->GetName());
    }
    EXPECT_EQ(order, (std::vector<std::wstring>{L"b1", L"e", L"b3", L"b1"}));
    // With the second argument true, Tab goes backward, so from b1 it wraps to b3.
    w.pm.KeyDown(kKeyTab, true);
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"b3"));
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"killfocus:e"})); // the focus passed it

    // Space on a focused button clicks it.
    EXPECT_TRUE(w.pm.KeyDown(kKeySpace, false));
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"click:b3"}));

    // The window's filter sees keys first and may take them.
    std::vector<uint32_t> seen;
    w.keys = [&seen](uint32_t message, uint32_t key) {
        seen.push_back(key);
        // Takes only Tab on key-down. Return passes on to b3 and clicks it.
        return message == kKeyDownMessage && key == kKeyTab;
    };
    EXPECT_TRUE(w.pm.KeyDown(kKeyTab, false));
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"b3")); // the filter consumed it
    EXPECT_TRUE(w.pm.KeyDown(kKeyReturn, false));
    EXPECT_EQ(seen, (std::vector<uint32_t>{kKeyTab, kKeyReturn}));
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"click:b3"}));
}

TEST(Input, TypingGoesToTheFocusedEdit) {
    Window w(kLayout);
    auto* e = dynamic_cast<CEditUI*>(w.Find(L"e"));
    EXPECT_FALSE(w.pm.Char(L'a')); // nothing focused
    w.Click({10, 35});
    EXPECT_EQ(w.pm.GetFocus(), e);
    w.Take();
    // Trace: typing gives abc. Left puts the caret before c, Back deletes b to leave ac, Home
    // followed by shift-End selects everything, and Z replaces it. That is five text changes: a,
    // b, c, the deletion and the replacement.
    for (wchar_t c : std::wstring(L"abc"))
        w.pm.Char(c);
    w.pm.KeyDown(kKeyLeft, false);
    w.pm.KeyDown(kKeyBack, false);
    w.pm.KeyDown(kKeyHome, false);
    w.pm.KeyDown(kKeyEnd, true);
    w.pm.Char(L'Z');
    EXPECT_EQ(e->GetText(), L"Z");
    EXPECT_EQ(w.Take().size(), 5u); // textchanged for each change
    // Clicking b1 takes focus from the edit, so killfocus comes before the click.
    w.Click({10, 10});
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"killfocus:e", L"click:b1"}));
}

TEST(Input, ListItemsTakeClicksNoChildTakes) {
    Window w(kLayout);
    auto* list = dynamic_cast<CListUI*>(w.Find(L"list"));
    // Ten items, each 52 high, give 520 of content in a 300-high view.
    for (int i = 0; i < 10; ++i) {
        LayoutResult item = LayoutBuilder::FromXml(
            R"(<Container pos="0,0,200,52"><Label name="name" pos="0,0,100,52"/>
                 <Button name="del" pos="150,10,30,30"/></Container>)",
            "item.xml");
        item.root->SetName(L"item" + std::to_wstring(i));
        list->Add(std::move(item.root));
    }
    // Inside the list this point is x 10, y 60. The second item covers y 52..104, and its label
    // takes no click, so the item raises itemclick.
    w.Click({210, 60}); // on the label of the second item
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"itemclick:item1"}));
    // Inside the list this point is x 160, y 20, which falls in the first item's del button
    // (150..180 by 10..40). The button takes the click and the selection stays on item 1.
    w.Click({360, 20}); // the first item's button
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"click:del"}));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->ChildBkColor(*list->GetItemAt(0), 1u), 1u);

    // A large negative delta scrolls down past the end. The position clamps at 520 - 300 = 220,
    // the content height less the view height.
    w.pm.MouseWheel({300, 100}, -120 * 100);
    w.pm.LayoutIfNeeded();
    EXPECT_EQ(list->GetScrollPos(), 520 - 300);
    // Scrolled by 220, y 290 maps to content y 510, which lies inside the last item at 468..520.
    w.Click({210, 290}); // now the last item
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"itemclick:item9"}));
}

TEST(Input, DirtyAreaAndPaintThroughTheWindow) {
    Window w(kLayout);
    // The first dirty rect after building is the whole client area, and taking it clears it.
    EXPECT_EQ(w.pm.TakeDirty(), (Rect{0, 0, 400, 300}));
    EXPECT_TRUE(w.pm.TakeDirty().IsEmpty());
    w.Find(L"b3")->SetText(L"x");
    // Changing text dirties only b3's own rect.
    EXPECT_EQ(w.pm.TakeDirty(), (Rect{120, 0, 50, 20}));
    w.Find(L"b1")->SetVisible(false);
    EXPECT_EQ(w.pm.TakeDirty(), (Rect{0, 0, 50, 20})); // the place it leaves
    FixedImageSource images;
    RecordingCanvas canvas({0, 0, 400, 300});
    // Painting just b3's rect draws only its text, since b1 is now hidden and b3 has no
    // background. Every clip opened during the paint must be closed afterwards.
    w.pm.Paint(canvas, images, {120, 0, 50, 20});
    ASSERT_EQ(canvas.ops.size(), 1u);
    EXPECT_EQ(canvas.ops[0].text, L"x");
    EXPECT_EQ(canvas.OpenClips(), 0u);
}

// A page switched away under a focused edit once left the edit focused, and the surface kept its
// native field on screen over the next page.
TEST(Input, HidingOrDisablingTheFocusTakesItAway) {
    const char* pages = R"(<Container>
    <TabLayout name="tabs" pos="0,0,200,100">
      <Container name="p0"><Edit name="e" pos="0,0,100,20"/></Container>
      <Container name="p1"><Button name="b" pos="0,0,100,20"/></Container>
    </TabLayout>
    <Edit name="other" pos="0,120,100,20"/>
  </Container>)";
    Window w(pages);
    auto* tabs = dynamic_cast<CTabLayoutUI*>(w.Find(L"tabs"));
    ASSERT_TRUE(tabs);
    w.Find(L"e")->SetFocus();
    ASSERT_EQ(w.pm.GetFocus(), w.Find(L"e"));
    // Selecting page 1 hides p0 and, with it, the focused e. Focus is cleared and e reports
    // killfocus.
    tabs->SelectItem(1);
    EXPECT_EQ(w.pm.GetFocus(), nullptr);
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"killfocus:e"}));

    w.Find(L"other")->SetFocus();
    w.Find(L"tabs")->SetVisible(false); // not an ancestor of the focus: it stays
    EXPECT_EQ(w.pm.GetFocus(), w.Find(L"other"));
    // Disabling the focused control itself also takes focus away.
    w.Find(L"other")->SetEnabled(false);
    EXPECT_EQ(w.pm.GetFocus(), nullptr);
    EXPECT_EQ(w.Take(), (std::vector<std::wstring>{L"killfocus:other"}));
}
