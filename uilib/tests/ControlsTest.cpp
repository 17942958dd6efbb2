// Controls on the Qt surface, driven by name as a person would: what is painted, typed and
// clicked.
#include "QtFixture.h"
#include "uilib/core/Button.h"
#include "uilib/core/Edit.h"
#include "uilib/core/GifAnim.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/Library.h"
#include "uilib/core/List.h"
#include "uilib/core/Option.h"
#include "uilib/core/Progress.h"
#include "uilib/core/TabLayout.h"
#include "uilib/core/Text.h"
#include "uilib/qt/QtImages.h"
#include "uilib/qt/QtWindow.h"
#include "uilib/qt/TestDriver.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace uilib::core;
using uilib::qt::QtNativeWindow;
using uilib::qt::TestDriver;
using uilib::qt::testing::PixelAt;
using uilib::qt::testing::Png;
using uilib::qt::testing::TestWindow;

namespace {

const char* const kMain = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,320" caption="30" roundcorner="4" bkcolor="#FF102030">
  <Font id="0" name="Sans" size="12" />
  <Font id="1" name="Sans" size="20" bold="true" />
  <Container name="root" bkcolor="#FFFFFFFF">
    <Label name="title" pos="10,10,200,30" text="Hello" font="1" textcolor="#FF002F2F" />
    <Button name="ok" pos="10,50,100,40" text="OK" normalimage="file='btn.png' corner='4,4,4,4'"
            disabledimage="btn_off.png" textcolor="#FFFFFFFF" disabledtextcolor="#FF999999" />
    <Button name="off_btn" pos="170,50,40,40" enabled="false" />
    <Edit name="pwd" pos="10,100,150,30" password="true" maxchar="5" tipvalue="Password"
          tipvaluecolor="#FFAAAAAA" nativebkcolor="#FF2A2A2A" textcolor="#FFFFFFFF" />
    <Edit name="plain" pos="10,290,150,24" />
    <Option name="show" pos="170,100,30,30" normalimage="eye.png" selectedimage="eye_on.png" />
    <Option name="g1" pos="210,100,20,20" group="g" selected="true" />
    <Option name="g2" pos="240,100,20,20" group="g" />
    <Progress name="bar" pos="10,140,200,10" min="0" max="200" value="50"
              bkimage="bar_bk.png" foreimage="bar_fill.png" />
    <TabLayout name="tabs" pos="220,140,60,40" selectedid="1">
      <Container name="page0" bkcolor="#FFFF0000" />
      <Container name="page1" bkcolor="#FF00FF00"><Label name="onpage1" text="p1" /></Container>
    </TabLayout>
    <Text name="links" pos="10,160,200,30" showhtml="true" align="left"
          text="Visit {a https://example.test/}our site{/a} or {a mailto:x@y.test}mail{/a}" />
    <List name="list" pos="10,190,200,100" itemselectedbkcolor="#FF00BFB2" />
    <Button name="closebtn" pos="270,0,30,30" />
  </Container>
</Window>)";

// One list item, 30 pixels high, with its label at x 5..105 and its button at x 150..190 inside
// the item; the list test clicks by these offsets.
const char* const kItem = R"(<Container name="DeviceItem" height="30" bkcolor="#FF808080">
  <Label name="item_label" pos="5,5,100,20" />
  <Button name="item_btn" pos="150,5,40,20" />
</Container>)";

// A 2-frame 1x1 GIF.
const unsigned char kGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45,
    0x32, 0x2E, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00,
    0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01,
    0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B};

// Before each test, installs an in-memory skin, opens main.xml as a dialog and pumps events so the
// window is shown before anything is read or clicked.
class SurfaceControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        uilib::qt::testing::InstallSkin(
            {{"main.xml", kMain},
             {"item.xml", kItem},
             {"btn.png", Png(20, 20, Qt::blue, Qt::red, 4)},
             {"btn_off.png", Png(8, 8, Qt::gray)},
             {"eye.png", Png(8, 8, Qt::black)},
             {"eye_on.png", Png(8, 8, Qt::yellow)},
             {"bar_bk.png", Png(8, 8, Qt::white)},
             {"bar_fill.png", Png(8, 8, Qt::darkCyan)},
             {"hi.png", Png(4, 4, Qt::red)},
             {"hi@2x.png", Png(8, 8, Qt::blue)},
             {"gif.xml", "<Window size='40,40'><GifAnim name='wait' bkimage='wait.gif'/></Window>"},
             {"wait.gif", std::string(reinterpret_cast<const char*>(kGif), sizeof kGif)}});
        window = std::make_unique<TestWindow>(L"main.xml");
        window->Create(nullptr, L"test", kStyleDialog, 0);
        TestDriver::Pump();
    }
    void TearDown() override {
        window.reset();
        // The pixel ratio belongs to the shared image store, so it is set back to 0 here;
        // otherwise a test that raised it would carry over into the next.
        uilib::qt::QtImages::Shared().SetPixelRatio(0);
    }

    // Reads the main window's client area at ratio 1.
    QColor At(int x, int y) { return PixelAt(*window, x, y); }

    std::unique_ptr<TestWindow> window;
};

TEST_F(SurfaceControlsTest, ImagesColoursAndValuesArePainted) {
    EXPECT_EQ(QtNativeWindow::Of(*window)->Client()->size(), QSize(300, 320));
    window->Find(L"root")->SetBkColor(0xFF121212);
    // 295,315 lies inside the root container, so it shows the new background; the colour is ARGB,
    // with alpha first.
    EXPECT_EQ(At(295, 315), QColor(0x12, 0x12, 0x12));

    auto* ok = window->Find<CButtonUI>(L"ok"); // at 10,50 100x40
    // Nine-slice: the red border stays 4 pixels wide at any size, the blue centre stretches.
    EXPECT_EQ(At(11, 51), QColor(Qt::red));
    // The button spans x 10..110. Point 60,70 is its middle, so the blue centre stretched, while x
    // 108 is 2 pixels in from the right edge, still inside the 4-pixel border.
    EXPECT_EQ(At(60, 70), QColor(Qt::blue));
    EXPECT_EQ(At(108, 70), QColor(Qt::red));
    ok->SetEnabled(false);
    EXPECT_EQ(At(60, 70), QColor(Qt::gray)) << "the disabled image";
    ok->SetEnabled(true);
    // With the normal image cleared, the corner pixel that was red shows the background colour
    // instead.
    ok->SetAttribute("normalimage", "");
    ok->SetBkColor(0xFF00FF00);
    EXPECT_EQ(At(11, 51), QColor(Qt::green));

    auto* bar = window->Find<CProgressUI>(L"bar"); // at 10,140 200x10
    // The bar spans x 10..210, and 100 of 0..200 fills 100 pixels, up to x 110. So x 100 is fill
    // and x 120 is background.
    bar->SetValue(100);                            // half of 0..200
    EXPECT_EQ(At(100, 145), QColor(Qt::darkCyan));
    EXPECT_EQ(At(120, 145), QColor(Qt::white));
    // x 209 is the bar's last column.
    bar->SetValue(500); // beyond max: full, not past the end
    EXPECT_EQ(At(209, 145), QColor(Qt::darkCyan));

    // The tab layout covers 220..280 by 140..180. selectedid 1 shows page1, which is green;
    // selecting 0 shows page0, which is red.
    EXPECT_EQ(At(250, 160), QColor(Qt::green)) << "the selected page";
    window->Find<CTabLayoutUI>(L"tabs")->SelectItem(0);
    EXPECT_EQ(At(250, 160), QColor(Qt::red));

    // Screens scaled above 100 % take the image of twice the size where the skin has one.
    CControlUI* title = window->Find(L"title");
    // title starts at 10,10, so 15,15 lies on its background image.
    title->SetBkImage(L"hi.png");
    EXPECT_EQ(At(15, 15), QColor(Qt::red));
    uilib::qt::QtImages::Shared().SetPixelRatio(2.0);
    title->SetBkImage(L"hi.png");
    // Read at ratio 2, the logical point 15,15 is device pixel 30,30.
    EXPECT_EQ(PixelAt(*window, 15, 15, 2.0), QColor(Qt::blue));

    // A missing image or corners beyond the image draw inside or nothing, never fail.
    for (const wchar_t* image :
         {L"file='nowhere.png' corner='2,2,2,2'", L"file='eye.png' corner='2,2,2,20'",
          L"file='btn.png' corner='150,2,150,2'"}) {
        title->SetBkImage(image);
        // Only a valid colour is required, so any result counts as long as painting completes.
        EXPECT_TRUE(At(15, 15).isValid());
    }
}

TEST_F(SurfaceControlsTest, EditsTypeThroughTheirNativeFieldAsBefore) {
    auto* edit = window->Find<CEditUI>(L"pwd");
    edit->SetText(L"abc");
    // Count looks only at notifications recorded by TestWindow::Notify.
    EXPECT_EQ(window->Count(L"textchanged"), 0u) << "setting text is not typing";
    EXPECT_FALSE(TestDriver::FieldShown(*window)) << "no native field without the focus";

    edit->SetText(L"");
    edit->SetFocus();
    ASSERT_TRUE(TestDriver::FieldShown(*window));
    // Seven characters go against maxchar 5, so the last two are dropped, while each accepted
    // character raises textchanged.
    TestDriver::Type(*window, L"1234567");
    EXPECT_EQ(edit->GetText(), L"12345") << "max length";
    EXPECT_GE(window->Count(L"textchanged"), 5u);
    EXPECT_EQ(window->notes.back().sender, L"pwd");
    QLineEdit* field = QtNativeWindow::Of(*window)->EditField();
    // Every displayed character is the same mask character.
    EXPECT_EQ(field->displayText(), QString(5, field->displayText()[0])) << "masked";
    // nativebkcolor becomes the field's base colour and tipvalue its placeholder.
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(0x2A, 0x2A, 0x2A));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Password"));

    // Changes from code reach the shown field.
    edit->SetText(L"99");
    TestDriver::Pump();
    EXPECT_EQ(TestDriver::FieldText(*window), L"99");
    // After password mode is turned off, the focus moves away and back before the display is
    // checked.
    edit->SetPasswordMode(false);
    edit->SetFocus();
    window->Find(L"plain")->SetFocus();
    edit->SetFocus();
    EXPECT_EQ(field->displayText(), QStringLiteral("99"));

    // The caret and the selection, set in the field, are the model's.
    ASSERT_TRUE(TestDriver::SetCaret(*window, L"pwd", 0, 1));
    EXPECT_EQ(edit->Model().SelectedText(), L"9");
    TestDriver::Type(*window, L"7");
    EXPECT_EQ(edit->GetText(), L"79");
    TestDriver::SetCaret(*window, L"pwd", 1, 1);
    TestDriver::PressKey(*window, kKeyBack);
    EXPECT_EQ(edit->GetText(), L"9");

    // Pasting goes through the field and keeps the limit.
    TestDriver::Paste(*window, L"123456789");
    EXPECT_EQ(edit->GetText().size(), 5u);
    EXPECT_EQ(TestDriver::FieldText(*window), edit->GetText());

    // Focusing a button hides the native field, and the edit reports killfocus.
    window->Find(L"ok")->SetFocus();
    EXPECT_FALSE(TestDriver::FieldShown(*window));
    EXPECT_GE(window->Count(L"killfocus"), 1u);
}

TEST_F(SurfaceControlsTest, ClicksRaiseNotificationsOptionsFlipAndListsSelect) {
    // 15,56 is inside ok. The recorded mouse point equals the point clicked, which shows that
    // notifications carry client coordinates.
    TestDriver::ClickAt(*window, {15, 56});
    ASSERT_EQ(window->Count(L"click"), 1u);
    EXPECT_EQ(window->notes.back().sender, L"ok");
    EXPECT_EQ(window->notes.back().mouse, (Point{15, 56})) << "client coordinates";
    // The driver call on the disabled button succeeds, yet no click is raised.
    EXPECT_TRUE(TestDriver::Click(*window, L"off_btn"));
    EXPECT_EQ(window->Count(L"click"), 1u) << "disabled: nothing";

    auto* show = window->Find<COptionUI>(L"show");
    TestDriver::Click(*window, L"show");
    EXPECT_TRUE(show->IsSelected());
    // show spans 170..200 by 100..130, so 185,115 is its centre.
    EXPECT_EQ(At(185, 115), QColor(Qt::yellow)) << "selected image";
    // g1 and g2 share group g, so selecting g2 clears g1.
    TestDriver::Click(*window, L"g2");
    EXPECT_TRUE(window->Find<COptionUI>(L"g2")->IsSelected());
    EXPECT_FALSE(window->Find<COptionUI>(L"g1")->IsSelected());

    auto* list = window->Find<CListUI>(L"list");
    // Five 30-pixel items are appended, starting at the list's y of 190.
    for (int i = 0; i < 5; ++i) {
        LayoutResult item = LayoutBuilder::FromSkin(Library::Skin(), "item.xml");
        ASSERT_TRUE(item.root);
        ASSERT_TRUE(list->Add(std::move(item.root)));
    }
    // y 235 falls in the second item, which spans 220..250. x 130 is left of its button, which
    // sits at x 160..200 (item x 10 plus 150).
    TestDriver::ClickAt(*window, {130, 190 + 30 + 15}); // the second item, off its button
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(window->notes.back().type, L"itemclick");
    // 130,222 lies outside both the item's label (y 225..245) and its button, so the selected
    // background shows there.
    EXPECT_EQ(At(130, 190 + 30 + 2), QColor(0x00, 0xBF, 0xB2)) << "selected colour";
    TestDriver::ClickAt(*window, {10 + 170, 190 + 30 + 15}); // its button
    EXPECT_EQ(window->notes.back().type, L"click");
    EXPECT_EQ(window->notes.back().sender, L"item_btn");
    // A step of -1 should raise the scroll position above 0 once the pump has applied it.
    EXPECT_TRUE(TestDriver::Wheel(*window, L"list", -1));
    TestDriver::Pump();
    EXPECT_GT(list->GetScrollPos(), 0);
}

TEST_F(SurfaceControlsTest, TextLinksAreFoundUnderTheMouse) {
    // The link text spans y 160..190, so y 175 is its middle row, and x 12 is on the unlinked
    // first word.
    TestDriver::ClickAt(*window, {12, 175}); // "Visit"
    EXPECT_EQ(window->Count(L"link"), 0u);
    for (int x = 40; x < 130 && window->Count(L"link") == 0; x += 4)
        TestDriver::ClickAt(*window, {x, 175});
    ASSERT_EQ(window->Count(L"link"), 1u);
    EXPECT_EQ(window->notes.back().wParam, 0u);
}

TEST_F(SurfaceControlsTest, GifsPlayTheDecodersFramesAndWindowsGrabToPng) {
    // The GIF window is separate from the fixture's main window. The test expects the decoder's
    // two frames to be counted and playback to start without a call.
    TestWindow gif(L"gif.xml");
    gif.Create(nullptr, L"gif", kStyleDialog, 0);
    TestDriver::Pump();
    auto* wait = gif.Find<CGifAnimUI>(L"wait");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->GetFrameCount(), 2);
    EXPECT_TRUE(wait->IsPlaying());
    // Pumps in 5 ms steps, up to 100 times, until the frame moves off 0.
    for (int i = 0; i < 100 && wait->GetCurrentFrame() == 0; ++i)
        TestDriver::Pump(5);
    EXPECT_EQ(wait->GetCurrentFrame(), 1) << "advanced on the clock";

    const std::string png = QDir::temp().filePath("uilib_qt_grab.png").toStdString();
    // The main window's picture is saved as a PNG in the temp folder. It must be at least as wide
    // as the 300-pixel client area, and the file is removed afterwards.
    ASSERT_TRUE(TestDriver::Grab(*window, png));
    QImage picture(QString::fromStdString(png));
    EXPECT_GE(picture.width(), 300);
    QFile::remove(QString::fromStdString(png));
}

} // namespace
