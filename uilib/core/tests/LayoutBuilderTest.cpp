/*
 * Checks that LayoutBuilder turns XML layout text, or an entry of a skin archive, into a control
 * tree plus window settings, warnings and errors. Each test parses under a file name, which the
 * builder puts at the start of its warnings and errors. The tests then inspect r.root, r.isWindow,
 * r.window, r.warnings or r.error. A failed build has an empty root and an error naming the file
 * and, for parse failures, the line. The last test builds each XML file of the program's skin
 * folder and skips when that folder is absent.
 */
#include "uilib/core/LayoutBuilder.h"
#include "ZipBuilder.h"
#include "uilib/core/Button.h"
#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"
#include "uilib/core/Option.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/TabLayout.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace uilib::core;

TEST(LayoutBuilder, BuildsAWindowWithFontsAndControls) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="800,600" caption="80" roundcorner="12" shadow="true" bkcolor="#FFFAFAFA">
  <Font id="1" name="Helvetica Now" size="22" bold="true" />
  <Container name="root" bkcolor="#FF102030">
    <Button name="ok" pos="10,20,100,30" text="Über" normalimage="file='b.png' corner='4,4,4,4'"
            textcolor="#FF000000" tooltip="tip" tag="7" userdata="u" visible="false" />
    <Edit name="pw" password="true" maxchar="6" tipvalue="Password" />
    <TabLayout name="tabs" selectedid="1"><Control name="p0"/><Control name="p1"/></TabLayout>
    <Option name="o" group="g" selected="true" />
    <Whatever name="x"><Button name="lost"/></Whatever>
  </Container>
</Window>)";
    LayoutResult r = LayoutBuilder::FromXml(xml, "main.xml");
    ASSERT_TRUE(r.root) << r.error;
    EXPECT_TRUE(r.isWindow);
    EXPECT_EQ(r.window.size, (Size{800, 600}));
    EXPECT_EQ(r.window.caption, 80);
    EXPECT_EQ(r.window.roundCorner, 12);
    EXPECT_TRUE(r.window.shadow);
    EXPECT_EQ(r.window.bkColor, 0xFFFAFAFAu);
    ASSERT_EQ(r.window.fonts.size(), 1u);
    EXPECT_EQ(r.window.fonts[0].name, L"Helvetica Now");
    EXPECT_TRUE(r.window.fonts[0].bold);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0], "main.xml line 10: unknown element Whatever");

    auto* ok = dynamic_cast<CButtonUI*>(r.root->FindSubControl(L"ok"));
    ASSERT_TRUE(ok);
    // The UTF-8 text attribute arrives decoded as a wide string.
    EXPECT_EQ(ok->GetText(), L"\u00dcber");
    EXPECT_EQ(ok->GetPos(), (Rect{10, 20, 100, 30}));
    EXPECT_EQ(ok->GetNormalImage(), L"file='b.png' corner='4,4,4,4'");
    EXPECT_EQ(ok->GetToolTip(), L"tip");
    EXPECT_EQ(ok->GetTag(), 7u);
    EXPECT_EQ(ok->GetUserData(), L"u");
    EXPECT_FALSE(ok->IsVisible());
    auto* pw = dynamic_cast<CEditUI*>(r.root->FindSubControl(L"pw"));
    ASSERT_TRUE(pw);
    EXPECT_TRUE(pw->IsPasswordMode());
    EXPECT_EQ(pw->GetMaxChar(), 6);
    EXPECT_EQ(pw->GetTipValue(), L"Password");
    auto* tabs = dynamic_cast<CTabLayoutUI*>(r.root->FindSubControl(L"tabs"));
    ASSERT_TRUE(tabs);
    // selectedid 1 shows the second page and hides the first.
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_FALSE(tabs->GetItemAt(0)->IsVisible());
    EXPECT_TRUE(tabs->GetItemAt(1)->IsVisible());
    EXPECT_TRUE(dynamic_cast<COptionUI*>(r.root->FindSubControl(L"o"))->IsSelected());
    EXPECT_FALSE(r.root->FindSubControl(L"lost"));
    // A lookup by empty name matches nothing.
    EXPECT_FALSE(r.root->FindSubControl(L""));
}

TEST(LayoutBuilder, SeveralTopControlsShareAContainer) {
    // Two top controls under Window end up wrapped in one container that holds both.
    LayoutResult r = LayoutBuilder::FromXml(
        R"(<Window><Label name="a" pos="0,0,5,5"/><Label name="b"/></Window>)", "w.xml");
    ASSERT_TRUE(r.root);
    auto* top = dynamic_cast<CContainerUI*>(r.root.get());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->GetCount(), 2);
    EXPECT_TRUE(r.root->FindSubControl(L"b"));
}

TEST(LayoutBuilder, RefusesMalformedAndTooDeepLayoutsWithTheirLine) {
    struct Case {
        std::string xml;
        std::string error; // start of the message
    };
    std::string deep, deepOk;
    for (int i = 0; i < LayoutBuilder::kMaxLayoutDepth + 1; ++i)
        deep += "<Container>\n";
    for (int i = 0; i < LayoutBuilder::kMaxLayoutDepth + 1; ++i)
        deep += "</Container>";
    for (int i = 0; i < LayoutBuilder::kMaxLayoutDepth; ++i)
        deepOk += "<Container>";
    for (int i = 0; i < LayoutBuilder::kMaxLayoutDepth; ++i)
        deepOk += "</Container>";
    const Case cases[] = {
        {"<Window>\n  <Label name='a'>\n</Window>", "f.xml line 3: "},
        {"<Window>\n<Label name=\"a/></Window>", "f.xml line 2: "},
        {"", "f.xml line 1: "},
        {"<Window><Font id='0'/></Window>", "f.xml: no control"},
        {"<Bogus/>", "f.xml: no control"},
        {deep, "f.xml line 257: controls nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        const LayoutResult r = LayoutBuilder::FromXml(c.xml, "f.xml");
        EXPECT_FALSE(r.root) << c.error;
        // Only the start of the message is compared, so the wording after it may vary.
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
    }
    EXPECT_TRUE(LayoutBuilder::FromXml(deepOk, "f.xml").root);
    // A leading UTF-8 byte order mark is accepted.
    EXPECT_TRUE(LayoutBuilder::FromXml("\xEF\xBB\xBF<Label/>", "bom.xml").root);
}

TEST(LayoutBuilder, NumbersBeyondTheLimitsAreIgnored) {
    LayoutResult r = LayoutBuilder::FromXml(
        R"(<Control name="c" pos="0,0,16777216,5" font="99999999999" width="-3" />)", "c.xml");
    ASSERT_TRUE(r.root);
    EXPECT_FALSE(r.root->GetPos());
    EXPECT_EQ(r.root->GetFont(), -1);
    EXPECT_EQ(r.root->GetFixedWidth(), CControlUI::kNotFixed);
}

TEST(LayoutBuilder, ReadsLayoutsFromTheSkin) {
    const std::string zip =
        uilib::core::testing::MakeZip({{"item.xml", "<Container name='item'/>"}});
    SkinArchive skin;
    ASSERT_TRUE(skin.Open(zip.data(), zip.size()));
    EXPECT_TRUE(LayoutBuilder::FromSkin(skin, "item.xml").root);
    const LayoutResult missing = LayoutBuilder::FromSkin(skin, "none.xml");
    EXPECT_FALSE(missing.root);
    EXPECT_NE(missing.error.find("none.xml"), std::string::npos);
}

// Every layout of the program's skin builds without error or unknown element.
TEST(LayoutBuilder, BuildsEveryLayoutOfTheProgramsSkin) {
    // The source folder comes from a build-time define. Without the skin folder, the test is
    // skipped rather than failed.
    const std::filesystem::path dir = std::filesystem::path(KELMORA_SOURCE_DIR) / "resources/skin";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no skin sources at " << dir;
    int built = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        if (file.path().extension() != ".xml")
            continue;
        // Read in binary so the bytes reach the parser unchanged.
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const LayoutResult r = LayoutBuilder::FromXml(text.str(), file.path().filename().string());
        EXPECT_TRUE(r.root) << r.error;
        // gtest evaluates the streamed message only on failure, that is, only when warnings is not
        // empty, so front() is never called on an empty vector.
        EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
        ++built;
    }
    // More than five built files guards against a wrong or empty folder passing vacuously.
    EXPECT_GT(built, 5);
}
