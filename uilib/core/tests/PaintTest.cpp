/*
 * Builds control trees from XML, paints them onto a RecordingCanvas, and checks the recorded fill,
 * image, border and text operations in order. The Painted fixture sizes the root to 400x300 and
 * serves fixed image sizes by file name. It clears the recording before each paint and checks
 * afterwards that every clip was closed. Tests then compare the ops by kind, rect, clip, colour,
 * file or text.
 */
#include "RecordingHost.h"
#include "uilib/core/Button.h"
#include "uilib/core/Edit.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/List.h"
#include "uilib/core/Progress.h"
#include "uilib/core/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace uilib::core;
using Kind = RecordingCanvas::Kind;

namespace {
struct Painted {
    std::unique_ptr<CControlUI> root;
    FixedImageSource images;
    RecordingCanvas canvas{{0, 0, 400, 300}};

    explicit Painted(const char* xml) {
        LayoutResult r = LayoutBuilder::FromXml(xml, "p.xml");
        EXPECT_TRUE(r.root) << r.error;
        root = std::move(r.root);
        // The root needs a rect before painting places its children.
        root->SetRect({0, 0, 400, 300});
        // Image sizes by file name; the tests treat any file absent here, such as gone.png or
        // missing.png, as missing.
        images.sizes = {{"bk.png", {10, 10}}, {"n.png", {40, 20}}, {"h.png", {40, 20}},
                        {"p.png", {40, 20}},  {"d.png", {40, 20}}, {"bar.png", {30, 8}}};
    }
    void Paint(Rect dirty = {0, 0, 400, 300}) {
        canvas.ops.clear();
        // dirty limits painting to controls that meet it.
        PaintContext context{canvas, images, dirty};
        root->Paint(context);
        EXPECT_EQ(canvas.OpenClips(), 0u);
    }
    template <typename T> T* Find(const wchar_t* name) {
        return dynamic_cast<T*>(root->FindSubControl(name));
    }
    // Only the image operations, in paint order.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& op : canvas.ops)
            if (op.kind == Kind::Image)
                files.push_back(op.file);
        return files;
    }
};
} // namespace

TEST(Paint, OnePassInOrderEachControlClippedToItsParent) {
    Painted p(R"(<Container bkcolor="#FF111111">
        <Container name="box" pos="10,10,100,50" bkcolor="#FF222222" bkimage="bk.png"
                   bordercolor="#FF333333" bordersize="1">
          <Button name="b" pos="80,30,60,40" normalimage="n.png" foreimage="bk.png" text="Go"
                  textcolor="#26FFFFFF" font="2" align="left" valign="top" textpadding="4,2,0,0"/>
        </Container>
        <Control name="hidden" visible="false" bkcolor="#FF444444"/>
        <Control name="clear" bkcolor="#00FFFFFF"/>
      </Container>)");
    p.Paint();
    const auto& ops = p.canvas.ops;
    // Seven ops: the root fill, the box's fill, image and border, then the button's image, fore
    // image and text. The hidden control and the fully transparent colour draw nothing.
    ASSERT_EQ(ops.size(), 7u);
    EXPECT_EQ(ops[0].kind, Kind::Fill);
    EXPECT_EQ(ops[0].color, 0xFF111111u);
    // The box: colour, image, border, then its child.
    EXPECT_EQ(ops[1].color, 0xFF222222u);
    EXPECT_EQ(ops[2].kind, Kind::Image);
    EXPECT_EQ(ops[2].rect, (Rect{10, 10, 100, 50}));
    EXPECT_EQ(ops[3].kind, Kind::Border);
    // The button reaches past the box: everything it draws is clipped to the box.
    for (size_t i = 4; i < 7; ++i)
        EXPECT_EQ(ops[i].clip, (Rect{90, 40, 20, 20})) << i;
    EXPECT_EQ(ops[4].file, "n.png");  // status image
    EXPECT_EQ(ops[5].file, "bk.png"); // fore image over it
    EXPECT_EQ(ops[6].kind, Kind::Text);
    EXPECT_EQ(ops[6].text, L"Go");
    EXPECT_EQ(ops[6].color, 0xFFFFFFFFu); // text is opaque
    EXPECT_EQ(ops[6].font, 2);
    EXPECT_EQ(ops[6].flags, kAlignLeft | kAlignTop);
    // Text rect: 90+4, 40+2, 60-4 wide and 40-2 high. The padding shrinks only the left and top,
    // and the rect itself stays unclipped.
    EXPECT_EQ(ops[6].rect, (Rect{94, 42, 56, 38}));

    // Only what meets the dirty part is painted.
    p.Paint({200, 200, 10, 10});
    // Only the root meets 200,200, so only its fill is recorded.
    EXPECT_EQ(p.canvas.ops.size(), 1u);
}

TEST(Paint, ButtonStatesPickTheirImage) {
    Painted p(R"(<Button name="b" normalimage="n.png" hotimage="h.png" pushedimage="p.png"
                disabledimage="d.png" hotbkcolor="#FF00FF00" disabledtextcolor="#FF888888"
                text="x"/>)");
    auto* b = p.Find<CButtonUI>(L"b");
    struct Case {
        bool hot, pushed, enabled;
        const char* image;
    };
    // Pushed outranks hot, and disabled outranks both.
    for (const Case& c : {Case{false, false, true, "n.png"}, Case{true, false, true, "h.png"},
                          Case{true, true, true, "p.png"}, Case{true, true, false, "d.png"}}) {
        b->SetEnabled(c.enabled);
        b->SetHot(c.hot);
        b->SetPushed(c.pushed);
        p.Paint();
        EXPECT_EQ(p.Files(), (std::vector<std::string>{c.image})) << c.image;
    }
    // The last case left the button disabled, so its text used disabledtextcolor.
    EXPECT_EQ(p.canvas.ops.back().color, 0xFF888888u); // disabled text colour
    b->SetEnabled(true);
    b->SetHot(true);
    p.Paint();
    EXPECT_EQ(p.canvas.ops.front().color, 0xFF00FF00u); // hot background
    // A state image the skin lacks falls back to the next one that applies.
    b->SetPushedImage(L"missing.png");
    b->SetPushed(true);
    p.Paint();
    EXPECT_EQ(p.Files(), (std::vector<std::string>{"h.png"}));
}

TEST(Paint, ImagesAreSlicedOnceAndMissingOnesDrawNothing) {
    Painted p(R"(<Container>
        <Control pos="0,0,100,18" bkimage="file='n.png' corner='2,2,2,20'"/>
        <Control pos="0,20,100,40" bkimage="file='bar.png' source='10,0,10,8' dest='5,5,20,8'"/>
        <Control pos="0,70,10,10" bkimage="gone.png"/>
      </Container>)");
    p.Paint();
    std::vector<RecordingCanvas::Op> images;
    for (const auto& op : p.canvas.ops)
        if (op.kind == Kind::Image)
            images.push_back(op);
    // Corners taller than both the image and the target: pieces stay inside both.
    ASSERT_GE(images.size(), 2u);
    // Every image but the last comes from the sliced 100x18 control over the 40x20 n.png.
    for (size_t i = 0; i + 1 < images.size(); ++i) {
        EXPECT_EQ(images[i].rect.Intersected({0, 0, 100, 18}), images[i].rect);
        EXPECT_EQ(images[i].source.Intersected({0, 0, 40, 20}), images[i].source);
    }
    // The source picks a part of bar.png, and dest places it at 5,5 inside the control at 0,20,
    // giving 5,25 on screen.
    EXPECT_EQ(images.back().source, (Rect{10, 0, 10, 8}));
    EXPECT_EQ(images.back().rect, (Rect{5, 25, 20, 8}));
}

TEST(Paint, EditsShowBulletsOrTheTip) {
    Painted p(R"(<Edit name="e" password="true" tipvalue="Password" tipvaluecolor="#FF999999"/>)");
    auto* e = p.Find<CEditUI>(L"e");
    p.Paint();
    ASSERT_EQ(p.canvas.ops.size(), 1u);
    EXPECT_EQ(p.canvas.ops[0].text, L"Password");
    EXPECT_EQ(p.canvas.ops[0].color, 0xFF999999u);
    e->SetText(L"abc");
    p.Paint();
    // With text present, password mode shows one kPasswordChar per character instead of the tip.
    EXPECT_EQ(p.canvas.ops[0].text, std::wstring(3, EditModel::kPasswordChar));
}

TEST(Paint, ProgressAndListItems) {
    Painted p(R"(<Container>
        <Progress name="bar" pos="0,0,200,8" foreimage="bar.png" value="25"/>
        <List name="l" pos="0,20,200,100" itemselectedbkcolor="#FF0000FF"/>
      </Container>)");
    auto* list = p.Find<CListUI>(L"l");
    list->Add(new CControlUI);
    list->GetItemAt(0)->SetFixedHeight(30);
    // Setting the root rect again lays out the newly added item with its fixed height.
    p.root->SetRect({0, 0, 400, 300});
    list->SelectItem(0);
    p.Paint();
    ASSERT_EQ(p.canvas.ops.size(), 2u);
    // value 25 gives a bar 50 wide out of 200.
    EXPECT_EQ(p.canvas.ops[0].rect, (Rect{0, 0, 50, 8})); // a quarter of the bar
    // The selected item is filled with itemselectedbkcolor over its 30-pixel height.
    EXPECT_EQ(p.canvas.ops[1].rect, (Rect{0, 20, 200, 30}));
    EXPECT_EQ(p.canvas.ops[1].color, 0xFF0000FFu);
}
