/*
 * Checks how containers place children. Absolute containers place them by pos or fill the inset
 * area. Vertical and horizontal boxes stack fixed sizes and share what is left. Tab layouts show
 * one page, and lists stack, scroll and keep a selection across inserts and removals. Name lookup
 * and hit testing run through nested containers. AddControl hands raw controls to Add; each test
 * then sets the container's rect and reads the children's resulting rects.
 */
#include "uilib/core/BoxLayout.h"
#include "uilib/core/List.h"
#include "uilib/core/TabLayout.h"

#include <gtest/gtest.h>

using namespace uilib::core;

namespace {
// The pos is set only when given. The width and height are always set, to -1 unless the caller
// passes a size.
CControlUI* AddControl(CContainerUI& parent, std::optional<Rect> pos = {}, int w = -1, int h = -1) {
    auto* c = new CControlUI;
    if (pos)
        c->SetPos(*pos);
    c->SetFixedWidth(w);
    c->SetFixedHeight(h);
    parent.Add(c);
    return c;
}
} // namespace

TEST(ContainerLayout, AbsolutePlacesByPosOrFills) {
    CContainerUI root;
    root.SetInset({5, 5, 5, 5});
    CControlUI* placed = AddControl(root, Rect{10, 20, 30, 40});
    CControlUI* filling = AddControl(root);
    CControlUI* banded = AddControl(root, {}, -1, 12); // fills, but with its fixed height
    // The rect (100,100,200,100) less the inset of 5 gives the area (105,105,190,90). The pos
    // (10,20) is taken from that area's corner, giving (115,125), and fillers take the whole area.
    root.SetRect({100, 100, 200, 100});
    EXPECT_EQ(placed->GetRect(), (Rect{115, 125, 30, 40}));
    EXPECT_EQ(filling->GetRect(), (Rect{105, 105, 190, 90}));
    EXPECT_EQ(banded->GetRect(), (Rect{105, 105, 190, 12}));

    // A fixed size of 0 collapses a control; with a pos, the pos takes the size.
    placed->SetFixedHeight(0);
    // A fixed height of 0 on a control with a pos changes the pos's own height.
    EXPECT_EQ(placed->GetPos(), (Rect{10, 20, 30, 0}));
    banded->SetFixedHeight(CControlUI::kNotFixed);
    // Setting the same rect again lays the children out anew, so the changed fixed sizes take
    // effect.
    root.SetRect(root.GetRect());
    EXPECT_TRUE(placed->GetRect().IsEmpty());
    // With its fixed height removed, banded fills the full height of 90 like the plain filler.
    EXPECT_EQ(banded->GetRect(), (Rect{105, 105, 190, 90}));
}

TEST(ContainerLayout, BoxesStackFixedAndShareTheRest) {
    CVerticalLayoutUI column;
    column.SetChildPadding(4);
    CControlUI* top = AddControl(column, {}, -1, 20);
    CControlUI* a = AddControl(column);
    CControlUI* hidden = AddControl(column, {}, -1, 50);
    hidden->SetVisible(false);
    CControlUI* b = AddControl(column);
    b->SetPadding({2, 3, 2, 0});
    CControlUI* floating = AddControl(column, Rect{1, 1, 5, 5});
    floating->SetFloat(true);
    column.SetRect({0, 0, 100, 101});
    // 101 - 20 - 2 gaps of 4 - 3 (padding) = 70 shared by a and b, b taking the rounding.
    EXPECT_EQ(top->GetRect(), (Rect{0, 0, 100, 20}));
    // a starts at 20 + 4 = 24 and gets half of 70. The hidden control takes neither space nor a
    // gap. b starts at 24 + 35 + 4 + 3 = 66, inset 2 on each side to width 96.
    EXPECT_EQ(a->GetRect(), (Rect{0, 24, 100, 35}));
    EXPECT_EQ(b->GetRect(), (Rect{2, 66, 96, 35}));
    EXPECT_EQ(floating->GetRect(), (Rect{1, 1, 5, 5}));

    CHorizontalLayoutUI row;
    CControlUI* left = AddControl(row, {}, 30, 10);
    CControlUI* rest = AddControl(row);
    // In a row the fixed width 30 comes first, at x 10, with its fixed height 10. The rest starts
    // at x 40, 100 - 30 = 70 wide, at the full height 40.
    row.SetRect({10, 10, 100, 40});
    EXPECT_EQ(left->GetRect(), (Rect{10, 10, 30, 10}));
    EXPECT_EQ(rest->GetRect(), (Rect{40, 10, 70, 40}));

    // More fixed than room: the others get nothing, never a negative size.
    CVerticalLayoutUI crowded;
    // Two fixed heights far beyond the 10 pixels of room.
    AddControl(crowded, {}, -1, 16777215);
    AddControl(crowded, {}, -1, 16777215);
    CControlUI* squeezed = AddControl(crowded);
    CControlUI* collapsed = AddControl(crowded, {}, -1, 0);
    crowded.SetRect({0, 0, 10, 10});
    EXPECT_EQ(squeezed->GetRect().height, 0);
    EXPECT_EQ(collapsed->GetRect().height, 0);
}

TEST(ContainerLayout, TabLayoutShowsOnePage) {
    CTabLayoutUI tabs;
    CControlUI* p0 = AddControl(tabs);
    CControlUI* p1 = AddControl(tabs);
    // The first page added is the shown one; later pages start hidden.
    EXPECT_TRUE(p0->IsVisible());
    EXPECT_FALSE(p1->IsVisible());
    EXPECT_TRUE(tabs.SelectItem(1));
    EXPECT_FALSE(p0->IsShown());
    EXPECT_TRUE(p1->IsShown());
    // Indices outside 0 to count - 1 are refused and the selection stays at 1.
    EXPECT_FALSE(tabs.SelectItem(2));
    EXPECT_FALSE(tabs.SelectItem(-1));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    // A page inserted before the shown one leaves it shown.
    CControlUI* p = new CControlUI;
    // Inserting at 0 moves the shown page from index 1 to 2; the new page starts hidden.
    tabs.AddAt(p, 0);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_TRUE(p1->IsVisible());
    EXPECT_FALSE(p->IsVisible());
    // Removing the shown page p1 (index 2) leaves index 1, now p0, which becomes visible.
    tabs.Remove(p1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(p0->IsVisible());
}

TEST(ContainerLayout, ListStacksItemsScrollsAndKeepsTheSelection) {
    CListUI list;
    std::vector<CControlUI*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(AddControl(list, Rect{0, 0, 640, 52}));
    // Five items 52 high stack from the list's top at y 100, each as wide as the list (300)
    // whatever its pos. The content is 5 × 52 = 260.
    list.SetRect({0, 100, 300, 120});
    EXPECT_EQ(items[1]->GetRect(), (Rect{0, 152, 300, 52}));
    EXPECT_EQ(list.GetContentHeight(), 260);
    list.SetScrollPos(1000); // clamped to the content
    // The scroll is clamped to 260 - 120 = 140, the content less the visible height.
    EXPECT_EQ(list.GetScrollPos(), 140);
    list.SetRect(list.GetRect());
    // After layout, items move up by the scroll: 100 - 140 = -40.
    EXPECT_EQ(items[0]->GetRect().y, -40);

    EXPECT_TRUE(list.SelectItem(3));
    // Index 5 is one past the last item, so it is refused and the selection stays at 3.
    EXPECT_FALSE(list.SelectItem(5));
    // Removing an item before the selection moves the index down, inserting before it moves it up,
    // and removing the selected item itself clears it to -1.
    list.Remove(items[1]);
    EXPECT_EQ(list.GetCurSel(), 2); // the same item
    list.AddAt(new CControlUI, 0);
    EXPECT_EQ(list.GetCurSel(), 3);
    list.Remove(items[3]);
    EXPECT_EQ(list.GetCurSel(), -1);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    // RemoveAll also resets the scroll to 0.
    EXPECT_EQ(list.GetScrollPos(), 0);
}

TEST(ContainerLayout, FindSubControlAndHitTest) {
    CContainerUI root;
    root.SetName(L"root");
    auto* inner = new CContainerUI;
    inner->SetName(L"inner");
    inner->SetPos({10, 10, 50, 50});
    root.Add(inner);
    auto* deep = new CControlUI;
    deep->SetName(L"deep");
    inner->Add(deep);
    auto* over = new CControlUI;
    over->SetName(L"over");
    over->SetPos({0, 0, 20, 20});
    root.Add(over);
    root.SetRect({0, 0, 100, 100});
    EXPECT_EQ(root.FindSubControl(L"deep"), deep);
    EXPECT_EQ(root.FindSubControl(L"root"), &root);
    EXPECT_EQ(root.FindSubControl(L"none"), nullptr);
    // inner (10 to 60) and over (0 to 20) both cover (15,15); over was added later, so it wins.
    EXPECT_EQ(root.HitTest({15, 15}), over); // later children are on top
    // Only inner covers (30,30), and deep fills inner with no pos of its own.
    EXPECT_EQ(root.HitTest({30, 30}), deep);
    EXPECT_EQ(root.HitTest({90, 90}), &root);
    // x 100 is the root's left edge plus its width, so the right edge is outside the root.
    EXPECT_EQ(root.HitTest({100, 5}), nullptr);
    inner->SetVisible(false);
    // A hidden container hides its children from hit testing too, leaving the root.
    EXPECT_EQ(root.HitTest({30, 30}), &root);
    // A control that already has a parent is refused and stays where it is.
    CContainerUI other;
    EXPECT_FALSE(other.Add(deep));
    EXPECT_EQ(deep->GetParent(), inner);
}
