/*
 * Exercises single controls built from layout XML and attached to a RecordingHost, which records
 * the notifications they raise and the focus. The tests cover option groups, edit text limits and
 * the edit model, text markup and links, and progress fill. They also cover list item clicks and
 * colours, focus after removal, menu check marks kept outside the menu, and GIF frame timing.
 */
#include "RecordingHost.h"
#include "uilib/core/Edit.h"
#include "uilib/core/GifAnim.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/List.h"
#include "uilib/core/MenuElement.h"
#include "uilib/core/Option.h"
#include "uilib/core/Progress.h"
#include "uilib/core/Text.h"

#include <gtest/gtest.h>

using namespace uilib::core;
using uilib::core::testing::RecordingHost;

namespace {
// Attaches the parsed root to the recording host with no parent and lays it out at 400x300. Find
// gives nullptr when the name is missing or the control is of another type.
struct Tree {
    RecordingHost host;
    std::unique_ptr<CControlUI> root;
    explicit Tree(const char* xml) {
        LayoutResult r = LayoutBuilder::FromXml(xml, "t.xml");
        EXPECT_TRUE(r.root) << r.error;
        root = std::move(r.root);
        root->SetOwner(&host, nullptr);
        root->SetRect({0, 0, 400, 300});
    }
    template <typename T> T* Find(const wchar_t* name) {
        return dynamic_cast<T*>(root->FindSubControl(name));
    }
};
} // namespace

TEST(Controls, OptionGroupsAreExclusiveAcrossTheWindow) {
    Tree t(R"(<Container>
        <Container><Option name="a" group="g" selected="true"/></Container>
        <Option name="b" group="g"/><Option name="c" group="other"/><Option name="free"/>
      </Container>)");
    auto* a = t.Find<COptionUI>(L"a");
    auto* b = t.Find<COptionUI>(L"b");
    auto* c = t.Find<COptionUI>(L"c");
    EXPECT_TRUE(t.host.events.empty()); // the layout's selected is silent
    // Activating b selects it and clears a, which sits in another container. The group spans the
    // window, and c, in another group, is untouched. The events come as the click, then a's
    // change, then b's.
    EXPECT_TRUE(b->Activate());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_EQ(t.host.Take(),
              (std::vector<std::wstring>{L"click:b", L"selectchanged:a", L"selectchanged:b"}));
    b->Activate(); // selected in a group: stays so
    EXPECT_TRUE(b->IsSelected());
    EXPECT_EQ(t.host.Take(), (std::vector<std::wstring>{L"click:b"}));
    auto* free = t.Find<COptionUI>(L"free");
    // An option with no group toggles on each activation, so two leave it unselected.
    free->Activate();
    free->Activate();
    EXPECT_FALSE(free->IsSelected());
    free->SetEnabled(false);
    // Take clears what came before, so the check below sees only what the disabled activation
    // raises.
    t.host.Take();
    EXPECT_FALSE(free->Activate());
    EXPECT_TRUE(t.host.events.empty());
}

TEST(Controls, EditRaisesTextChangedOnlyForInputAndKillFocus) {
    Tree t(R"(<Container><Edit name="e" maxchar="4"/><Button name="b"/></Container>)");
    auto* e = t.Find<CEditUI>(L"e");
    e->SetText(L"123456");
    EXPECT_EQ(e->GetText(), L"1234"); // the limit holds for code too
    EXPECT_TRUE(t.host.events.empty());
    e->SetSel(0, -1);
    // Typing with everything selected replaces the text; the CR and LF are dropped, not entered.
    EXPECT_TRUE(e->TypeText(L"ab\r\n"));
    EXPECT_EQ(e->GetText(), L"ab");
    EXPECT_EQ(t.host.Take(), (std::vector<std::wstring>{L"textchanged:e"}));
    // Text from input past maxchar is cut to 4 and raises one textchanged.
    e->SetFromInput(L"abcdefg", 7, 7);
    EXPECT_EQ(e->GetText(), L"abcd");
    EXPECT_EQ(t.host.Take(), (std::vector<std::wstring>{L"textchanged:e"}));
    // At 4 of 4 characters nothing fits, so typing reports failure.
    EXPECT_FALSE(e->TypeText(L"x")); // full
    e->SetFocus();
    t.Find<CControlUI>(L"b")->SetFocus();
    // Losing the focus raises killfocus and no further textchanged.
    EXPECT_EQ(t.host.Take(), (std::vector<std::wstring>{L"killfocus:e"}));
}

TEST(Controls, EditModelCases) {
    struct Case {
        const char* what;
        std::wstring start;
        int maxChars;
        int selStart, selEnd;
        std::wstring typed;
        std::wstring expect;
        int caret;
    };
    // A selection of -1,-1 keeps the caret at the end of the start text, and a limit of 0 means no
    // limit. With 4 allowed and 2 of "abcd" selected, the 2 freed units take "XY" of "XYZ". The
    // emoji counts two units whatever the width of wchar_t, so "ab" + 2 exceeds 3. The caret is
    // counted in wchar_t units: 3 where wchar_t is 2 bytes, 2 where it is 4.
    const Case cases[] = {
        {"append", L"ab", 0, -1, -1, L"c", L"abc", 3},
        {"replace selection", L"abcd", 0, 1, 3, L"X", L"aXd", 2},
        {"cut to the room left", L"ab", 4, -1, -1, L"cdef", L"abcd", 4},
        {"room from the selection", L"abcd", 4, 0, 2, L"XYZ", L"XYcd", 2},
        {"control characters dropped", L"", 0, -1, -1, L"a\tb\nc", L"abc", 3},
        {"non-BMP counts two units", L"ab", 3, -1, -1, L"\U0001F600", L"ab", 2},
        {"non-BMP fits", L"a", 3, -1, -1, L"\U0001F600", L"a\U0001F600",
         sizeof(wchar_t) == 2 ? 3 : 2},
    };
    for (const Case& c : cases) {
        EditModel m;
        m.SetMaxChars(c.maxChars);
        m.SetText(c.start);
        m.SetSel(c.selStart, c.selEnd);
        m.Insert(c.typed);
        EXPECT_EQ(m.Text(), c.expect) << c.what;
        EXPECT_EQ(m.Caret(), c.caret) << c.what;
    }
    EditModel m;
    m.SetText(L"secret");
    m.SetPassword(true);
    EXPECT_EQ(m.DisplayText(), std::wstring(6, EditModel::kPasswordChar));
    // The caret is set at 2, then moved to 4 while extending, selecting "cr" of "secret".
    m.MoveCaret(2, false);
    m.MoveCaret(4, true);
    EXPECT_EQ(m.SelectedText(), L"cr");
    // Backspace with a selection removes the selection, not the character before it.
    EXPECT_TRUE(m.Backspace());
    EXPECT_EQ(m.Text(), L"seet");
    m.MoveCaret(0, false);
    // At the start, Backspace has nothing to remove; Delete removes the character after the caret.
    EXPECT_FALSE(m.Backspace());
    EXPECT_TRUE(m.Delete());
    EXPECT_EQ(m.Text(), L"eet");
    m.SetReadOnly(true);
    EXPECT_FALSE(m.Insert(L"x"));
    EXPECT_FALSE(m.Delete());
    m.SetSel(5, 1); // end before start: an empty selection at the start
    EXPECT_FALSE(m.HasSelection());
}

TEST(Controls, TextMarkupAndLinks) {
    const MarkupText m =
        ParseMarkup(L"See {a https://x.example/a}the guide{/a}{n}{b}now{/b} {x} {a}mail{/a}");
    // {n} becomes a line break, the unknown {x} stays as text, and every link and bold tag is
    // removed.
    EXPECT_EQ(m.Plain(), L"See the guide\nnow {x} mail");
    ASSERT_EQ(m.links.size(), 2u);
    EXPECT_EQ(m.links[0], L"https://x.example/a");
    EXPECT_EQ(m.links[1], L"mail"); // no target: the label
    EXPECT_EQ(m.runs[1], (TextRun{L"the guide", false, false, 0}));
    // Run 1 is the link text with link index 0. Run 3 is the bold "now" outside any link, with
    // index -1.
    EXPECT_EQ(m.runs[3], (TextRun{L"now", true, false, -1}));
    // A tag left open is kept as literal text.
    EXPECT_EQ(ParseMarkup(L"open {a x").Plain(), L"open {a x");

    Tree t(R"(<Text name="t" showhtml="true" text="{a http://h/}here{/a}"/>)");
    auto* text = t.Find<CTextUI>(L"t");
    // Index 1 is past the only link, so its content is empty and clicking it does nothing.
    EXPECT_EQ(text->GetLinkContent(0), L"http://h/");
    EXPECT_EQ(text->GetLinkContent(1), L"");
    EXPECT_TRUE(text->ClickLink(0));
    EXPECT_FALSE(text->ClickLink(1));
    // The one valid click raises a single "link" notification carrying the link's index in wParam.
    ASSERT_EQ(t.host.events.size(), 1u);
    EXPECT_EQ(t.host.events[0].type, L"link");
    EXPECT_EQ(t.host.events[0].wParam, 0u);
}

TEST(Controls, ProgressFillsTheClampedShare) {
    CProgressUI p;
    p.SetRect({10, 0, 200, 8});
    p.SetValue(50);
    // 50 fills half the 200-pixel width, 100 pixels from x 10. Values outside the range clamp to a
    // full or empty bar.
    EXPECT_EQ(p.FilledRect(), (Rect{10, 0, 100, 8}));
    p.SetValue(500);
    EXPECT_EQ(p.FilledRect().width, 200);
    p.SetValue(-5);
    EXPECT_EQ(p.FilledRect().width, 0);
    p.SetMinValue(-2147483647 - 1);
    p.SetMaxValue(2147483647);
    p.SetValue(2147483647);
    EXPECT_EQ(p.FilledRect().width, 200); // no overflow on the widest range
    // A range of zero width fills nothing.
    p.SetMaxValue(p.GetMinValue());
    EXPECT_TRUE(p.FilledRect().IsEmpty());
}

TEST(Controls, ListItemClickSelectsAndNotifies) {
    Tree t(R"(<List name="l" itemselectedbkcolor="#FF0000FF" itemhotbkcolor="#FF00FF00"/>)");
    auto* list = t.Find<CListUI>(L"l");
    for (int i = 0; i < 2; ++i) {
        LayoutResult item = LayoutBuilder::FromXml(
            R"(<Container pos="0,0,640,52" bkcolor="#FFFFFFFF"><Button name="del"/></Container>)",
            "item.xml");
        item.root->SetName(i == 0 ? L"i0" : L"i1");
        list->Add(std::move(item.root));
    }
    CControlUI* i1 = list->GetItemAt(1);
    CControlUI* del = i1->FindSubControl(L"del");
    EXPECT_EQ(del->GetHost(), &t.host); // items added later report to the window too
    EXPECT_EQ(list->ItemOf(del), i1);
    // ItemOf maps a control inside an item to the item. Clicking it selects index 1 and raises
    // itemclick under the item's name.
    list->ItemClicked(list->ItemOf(del));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(t.host.Take(), (std::vector<std::wstring>{L"itemclick:i1"}));
    // The selected item gets the selected colour and the hot item the hot colour. A control that
    // is not an item keeps the colour passed in.
    EXPECT_EQ(list->ChildBkColor(*i1, 0xFFFFFFFFu), 0xFF0000FFu);
    list->SetHotItem(list->GetItemAt(0));
    EXPECT_EQ(list->ChildBkColor(*list->GetItemAt(0), 0xFFFFFFFFu), 0xFF00FF00u);
    EXPECT_EQ(list->ChildBkColor(*del, 0x12345678u), 0x12345678u);
}

TEST(Controls, RemovedControlsLeaveTheFocus) {
    Tree t(R"(<Container><Edit name="e"/></Container>)");
    auto* e = t.Find<CEditUI>(L"e");
    e->SetFocus();
    EXPECT_TRUE(e->IsFocused());
    dynamic_cast<CContainerUI*>(t.root.get())->RemoveAll();
    // Removing the focused edit clears the host's focus, so no pointer to the removed control
    // remains.
    EXPECT_EQ(t.host.focus, nullptr);
}

TEST(Controls, MenuMarksOutliveTheMenu) {
    // The check map lives outside any menu entry and keeps each mark under the entry's name.
    MenuCheckMap checks;
    {
        CMenuElementUI entry(true);
        entry.SetName(L"dark");
        entry.SetCheckMap(&checks);
        entry.SetChecked(true);
        EXPECT_TRUE(entry.Activate()); // a click chooses, it does not flip the mark
        EXPECT_TRUE(entry.IsChecked());
    }
    CMenuElementUI again(true);
    again.SetName(L"dark");
    again.SetCheckMap(&checks);
    // A new entry with the same name and map reads the mark left by the destroyed one.
    EXPECT_TRUE(again.IsChecked());
}

TEST(Controls, GifFramesAdvanceOnElapsedTime) {
    Tree t(R"(<GifAnim name="g" bkimage="wait.gif"/>)");
    auto* gif = t.Find<CGifAnimUI>(L"g");
    // Advance returns -1 while there are no frames.
    EXPECT_EQ(gif->Advance(100), -1); // not decoded yet
    gif->SetFrames({100, 0, 50});     // the 0 plays at the shortest delay
    EXPECT_EQ(gif->Advance(99), 1);
    EXPECT_EQ(gif->GetCurrentFrame(), 0);
    // After 99 of 100 ms, 1 more moves to frame 1. Its delay of 0 plays as 20 ms, which is
    // returned as the time left.
    EXPECT_EQ(gif->Advance(1), 20);
    EXPECT_EQ(gif->GetCurrentFrame(), 1);
    // 25 ms covers frame 1's 20 and 5 of frame 2's 50, leaving 45.
    EXPECT_EQ(gif->Advance(25), 45);
    EXPECT_EQ(gif->GetCurrentFrame(), 2);
    // One loop lasts 100 + 20 + 50 = 170 ms. 1000 loops bring it back to 5 ms into frame 2, and 45
    // more end that frame, returning to frame 0.
    gif->Advance(170 * 1000 + 45); // whole loops, then to the next frame
    EXPECT_EQ(gif->GetCurrentFrame(), 0);
    gif->SetVisible(false);
    // A hidden GIF does not advance and returns -1.
    EXPECT_EQ(gif->Advance(100), -1);
}
