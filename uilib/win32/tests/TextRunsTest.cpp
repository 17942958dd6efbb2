// Latin words in Chinese and Japanese text: the runs each font draws, where lines break, how the
// lines are placed, and the drawn runs' glyphs.
#include "Pictures.h"
#include "uilib/core/Canvas.h"
#include "uilib/win32/GdiCanvas.h"
#include "uilib/win32/GdiTextLayout.h"
#include "uilib/win32/GdiTextRuns.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace uilib;
using namespace uilib::win32;
using uilib::win32::testing::FilledDib;

namespace {

// CJK characters twice as wide as the rest, as in the fonts.
std::vector<int> Advances(std::wstring_view text) {
    // The widths 20 and 10 make line cases easy to check: four CJK characters span 80, and "ABC"
    // spans 30.
    std::vector<int> advances;
    for (wchar_t c : text)
        advances.push_back(IsCjk(c) ? 20 : 10);
    return advances;
}

// BreakLines gives start and end indexes, which are turned back into substrings so the cases
// compare as text.
std::vector<std::wstring> Broken(std::wstring_view text, int width) {
    std::vector<std::wstring> lines;
    for (const TextLine& line : BreakLines(text, Advances(text), width))
        lines.emplace_back(text.substr(line.start, line.end - line.start));
    return lines;
}

// The inked pixels of `region` cut to their bounds: what two drawings of the same glyphs at
// whole-pixel places share wherever they are.
struct Ink {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Ink&) const = default;
};

// gtest finds this PrintTo by argument lookup and prints a mismatched Ink as its size instead of
// raw bytes.
void PrintTo(const Ink& ink, std::ostream* os) {
    *os << ink.width << "x" << ink.height << " inked";
}

Ink InkOf(const FilledDib& dib, const core::Rect& region) {
    // The box starts inverted, with left at the region's right edge and right at its left, so
    // inked pixels set it. With no ink, right - left is negative, the copy loops do nothing and
    // the result is 0x0 with no pixels.
    int left = region.Right(), top = region.Bottom(), right = region.x, bottom = region.y;
    for (int y = region.y; y < region.Bottom(); ++y)
        for (int x = region.x; x < region.Right(); ++x)
            if (dib.Rgb(x, y) != 0xFFFFFFu) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    Ink ink;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ink.pixels.push_back(dib.Rgb(x, y));
    ink.width = std::max(0, right - left);
    ink.height = std::max(0, bottom - top);
    return ink;
}

} // namespace

TEST(TextRunsTest, CjkTextIsSplitIntoRunsOfEachFont) {
    EXPECT_FALSE(NeedsTwoFonts(L"Capacity 1.5 GB"));
    // Spaces belong to neither side, so CJK words split by a space still need only one font.
    EXPECT_FALSE(NeedsTwoFonts(L"连接 硬盘")) << "spaces are in either font";
    EXPECT_TRUE(NeedsTwoFonts(L"容量 1.5 GB"));
    EXPECT_TRUE(NeedsTwoFonts(L"Disk：ok")) << "full-width forms";
    // Runs are [start, end) with a CJK flag. The spaces at 2 and 11 on both sides of the Latin
    // part join the Latin run from 2 to 12. In the next case the full-width stop at 6 joins the
    // CJK run from 4 to 7.
    EXPECT_EQ(SplitRuns(L"请将 ZEMO SSD 连接"),
              (std::vector<TextRun>{{0, 2, true}, {2, 12, false}, {12, 14, true}}));
    EXPECT_EQ(SplitRuns(L"USB 接口。"), (std::vector<TextRun>{{0, 4, false}, {4, 7, true}}));
    EXPECT_TRUE(SplitRuns(L"").empty());
}

TEST(TextRunsTest, LinesBreakBetweenCjkCharactersAndAtSpacesNeverBeforeClosingPunctuation) {
    // "连接到本。" fills 80 with four characters, but the stop may not begin a line, so 本 moves down
    // with it; 行 goes down with "!" the same way. An opening bracket moves down rather than end a
    // line. A word with no space breaks where it overflows, a character wider than the line still
    // gets a line, and trailing spaces are dropped.
    const struct {
        const wchar_t* text;
        int width;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"ZEMO SSD Dudur", 90, {L"ZEMO SSD", L"Dudur"}},
        {L"连接到本电脑", 80, {L"连接到本", L"电脑"}},
        {L"连接到本。", 80, {L"连接到", L"本。"}},
        {L"服务未运行!", 100, {L"服务未运", L"行!"}},
        {L"请看「说明」", 60, {L"请看", L"「说", L"明」"}},
        {L"请将 ZEMO SSD 连接", 80, {L"请将", L"ZEMO SSD", L"连接"}},
        {L"USB接口", 40, {L"USB", L"接口"}},
        {L"ABCDEFG", 30, {L"ABC", L"DEF", L"G"}},
        {L"连接", 5, {L"连", L"接"}},
        {L"ab\ncd  ", 100, {L"ab", L"cd"}},
        {L"a\n\nb", 100, {L"a", L"", L"b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Broken(c.text, c.width), c.lines) << c.text;
}

TEST(TextRunsTest, LinesArePlacedAsTheCanvasPlacesText) {
    // Height 22 is 17 + 5, the larger value of each of the first two fields.
    const LineMetrics latin{15, 5, 14.5, 4.5, true}, cjk{17, 4, 16.0, 4.0, true};
    const LineMetrics both = Combined(latin, cjk);
    EXPECT_EQ(both.Height(), 22);
    EXPECT_TRUE(both.hasDesign);
    // The rect is 40 high from y 10, and a Latin line is 20 high: bottom gives 10 + 40 - 20 = 30,
    // centred gives 20, and the combined 22-high line centres at 10 + 9 = 19. Two wrapped lines
    // fill the rect exactly.
    const core::Rect rect{0, 10, 100, 40};
    const LineMetrics noDesign{15, 5, 15, 5, false};
    const struct {
        LineMetrics metrics;
        int lines;
        unsigned flags;
        int top;
    } cases[] = {
        {latin, 1, core::kAlignTop, 10},
        {latin, 1, core::kAlignBottom, 30},
        {latin, 1, core::kAlignVCenter, 20}, // first baseline at 25.0 from the top
        {noDesign, 1, core::kAlignVCenter, 20},
        {latin, 2, core::kWordWrap | core::kAlignBottom, 10},
        {latin, 1, core::kWordWrap | core::kAlignBottom, 30},
        {latin, 2, core::kWordWrap | core::kAlignVCenter, 10}, // kept inside
        {both, 1, core::kAlignVCenter, 19},
        {latin, 3, core::kWordWrap | core::kAlignVCenter, 10}, // too tall: from the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinesTop(c.metrics, rect, c.lines, c.flags), c.top)
            << c.lines << " lines, flags " << c.flags;
    // A 40-wide line in the 100-wide rect is centred at (100 - 40) / 2 = 30 and right-aligned at
    // 60.
    EXPECT_EQ(LineLeft(rect, 40, core::kAlignLeft), 0);
    EXPECT_EQ(LineLeft(rect, 40, core::kAlignHCenter), 30);
    EXPECT_EQ(LineLeft(rect, 40, core::kAlignRight), 60);
}

TEST(TextRunsTest, ALatinWordInChineseTextHasTheInkItHasInTheLayoutFont) {
    if (CjkFamily(L"容量").empty())
        GTEST_SKIP() << "no CJK font installed";
    WindowFonts fonts;
    fonts.Set({{0, L"Tahoma", 20, false, false}});
    constexpr int kW = 300, kH = 60;
    // Each call draws on a new all-white DIB, so the mixed drawing and the lone drawings start
    // from the same ground.
    const auto draw = [&](std::wstring_view text, unsigned flags) {
        auto dib = std::make_unique<FilledDib>(kW, kH, 0xFFFFFFFFu);
        GdiCanvas canvas(dib->Dc(), GdiImages::Shared(), fonts);
        canvas.DrawText({0, 0, kW, kH}, text, 0, 0xFF000000u, flags);
        return dib;
    };
    // The Latin word's columns and the space after it, in the layout font.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fonts.Get(0));
    SIZE word{}, space{};
    GetTextExtentPoint32W(dc, L"Wide", 4, &word);
    GetTextExtentPoint32W(dc, L" ", 1, &space);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The word plus its space in the layout font marks where the Latin ink ends and the CJK region
    // begins.
    const int latin = int(word.cx + space.cx);

    const struct {
        const wchar_t* text;
        unsigned flags;
        core::Rect latin, cjk;
    } cases[] = {
        {L"Wide 容量", core::kAlignLeft, {0, 0, latin, kH}, {latin, 0, kW - latin, kH}},
        {L"容量 Wide", core::kAlignRight, {kW - latin, 0, latin, kH}, {0, 0, kW - latin, kH}},
    };
    // The ink in each region, cut to its bounds, must equal the ink of that part drawn alone. This
    // holds only if the word keeps the layout font's glyphs and the CJK part keeps the font chosen
    // for CJK text.
    for (const auto& c : cases) {
        const auto mixed = draw(c.text, c.flags);
        const Ink alone = InkOf(*draw(L"Wide", c.flags), {0, 0, kW, kH});
        // This check stops two empty regions from passing, since two 0x0 Inks would compare equal.
        ASSERT_GT(alone.width, 20);
        EXPECT_EQ(InkOf(*mixed, c.latin), alone) << c.text << ": the Latin glyphs, not boxes";
        EXPECT_EQ(InkOf(*mixed, c.cjk), InkOf(*draw(L"容量", c.flags), {0, 0, kW, kH}))
            << c.text << ": the CJK glyphs in the CJK font";
    }
}

TEST(TextRunsTest, TheLinkHitTestFindsCharactersWhereTheCanvasPutsThem) {
    if (CjkFamily(L"容量").empty())
        GTEST_SKIP() << "no CJK font installed";
    WindowFonts fonts;
    fonts.Set({{0, L"Tahoma", 20, false, false}});
    const std::wstring_view text = L"容量 Wide";
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, fonts.Get(0));
    SIZE word{};
    GetTextExtentPoint32W(dc, L"Wide", 4, &word);
    SelectObject(dc, old);
    const core::Rect rect{0, 0, 300, 60};
    // The second font is the one Get picks for this text, and right alignment in 300 columns puts
    // the word's end at x 300.
    const auto layout =
        LayOutTwoFonts(dc, rect, text, fonts.Get(0), fonts.Get(0, text), core::kAlignRight);
    DeleteDC(dc);
    ASSERT_TRUE(layout);
    // The word begins at 300 - word.cx, so two pixels in lies on index 3. Column 299 lies on the e
    // at index 6.
    EXPECT_EQ(CharacterAt(*layout, {300 - word.cx + 2, 30}), 3u) << "the W, at the right edge";
    EXPECT_EQ(CharacterAt(*layout, {299, 30}), 6u);
    EXPECT_EQ(CharacterAt(*layout, {5, 30}), std::nullopt) << "left of the line";
    EXPECT_EQ(CharacterAt(*layout, {299, 2}), std::nullopt) << "above it";
}
