// Text drawn as heavy as on the Qt surface: the face GDI selects for the layouts' fonts is the
// memory font's own, and the canvas's text carries the ink of its glyphs' coverage (GDI's grey
// contrast curve drew light faces a weight lighter), in place under a scale and a clip, and a
// centred line on the rows the Qt surface puts it.
#include "Pictures.h"
#include "uilib/win32/GdiCanvas.h"
#include "uilib/win32/GdiTextBlend.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace uilib;
using namespace uilib::win32;
using uilib::win32::testing::FilledDib;

namespace {

constexpr const wchar_t* kSentence = L"A portable SSD that locks itself. Its password";

#ifdef KELMORA_TEST_FONT
// The folder of the fonts the program embeds (Inter), as Wine sees it.
std::string FontDir() {
    const std::string font = KELMORA_TEST_FONT;
    return font.substr(0, font.find_last_of('/') + 1);
}
#endif

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text pixels: how far each is from the white ground, summed (255 per fully inked pixel).
long Ink(const FilledDib& dib, int width, int height) {
    long ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink += 255 - int((dib.Rgb(x, y) >> 8) & 0xFF);
    return ink;
}

// The inked pixels' bounds.
RECT InkBounds(const FilledDib& dib, int width, int height) {
    RECT r{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (((dib.Rgb(x, y) >> 8) & 0xFF) < 0xF0) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

// GDI's own drawing of `text` in `font` (world transform `scale`), its quality replaced.
void DrawPlain(const FilledDib& dib, HFONT font, BYTE quality, double scale, const RECT& box) {
    LOGFONTW query{};
    GetObjectW(font, sizeof query, &query);
    query.lfQuality = quality;
    HFONT plain = CreateFontIndirectW(&query);
    const int saved = SaveDC(dib.Dc());
    SetGraphicsMode(dib.Dc(), GM_ADVANCED);
    const XFORM transform{float(scale), 0, 0, float(scale), 0, 0};
    SetWorldTransform(dib.Dc(), &transform);
    SelectObject(dib.Dc(), plain);
    SetBkMode(dib.Dc(), TRANSPARENT);
    SetTextColor(dib.Dc(), RGB(0, 0, 0));
    RECT r = box;
    DrawTextW(dib.Dc(), kSentence, -1, &r, TextFlagsToGdi(core::kAlignLeft));
    RestoreDC(dib.Dc(), saved);
    DeleteObject(plain);
}

class TextWeightTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef KELMORA_TEST_FONT
        data_ = ReadAll(FontDir() + "Inter-Light.otf");
        handle_ = data_.empty() ? nullptr : AddMemoryFont(data_, L"Helvetica Now Text Light");
#endif
        // The layouts' body font where the machine has it, else a system face.
        fonts_.Set({{0, handle_ ? L"Helvetica Now Text Light" : L"Tahoma", 14, false, false}});
    }
    void TearDown() override {
        if (handle_)
            RemoveMemoryFont(handle_);
    }

    std::string data_;
    HANDLE handle_ = nullptr;
    WindowFonts fonts_;
};

} // namespace

TEST(TextFaceTest, GdiSelectsTheMemoryFontALayoutFamilyStandsFor) {
#ifndef KELMORA_TEST_FONT
    GTEST_SKIP() << "no fonts to embed on this machine";
#else
    // Layout family and bold as the layouts write them, the font the program embeds for it,
    // and the face (the data's own family, name id 1) GDI must select.
    const struct {
        const wchar_t* layoutFamily;
        bool bold;
        const char* file;
        const wchar_t* face;
    } cases[] = {
        {L"Helvetica Now Text Light", false, "Inter-Light.otf", L"Inter Light"},
        {L"Helvetica Now Text", true, "Inter-Bold.otf", L"Inter"},
        {L"Helvetica Now Display Light", false, "InterDisplay-Light.otf", L"Inter Display Light"},
        {L"Helvetica Now Display", true, "InterDisplay-Bold.otf", L"Inter Display"},
        {L"Helvetica Now Micro Light", false, "Inter-Regular.otf", L"Inter"},
        {L"Helvetica Now Micro", false, "Inter-SemiBold.otf", L"Inter Semi Bold"},
    };
    std::vector<HANDLE> handles;
    std::vector<std::string> datas;
    for (const auto& c : cases) {
        datas.push_back(ReadAll(FontDir() + c.file));
        if (datas.back().empty())
            GTEST_SKIP() << c.file << " is missing";
        handles.push_back(AddMemoryFont(datas.back(), c.layoutFamily));
        ASSERT_NE(handles.back(), nullptr) << c.file;
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        WindowFonts fonts;
        fonts.Set({{0, c.layoutFamily, 14, c.bold, false}});
        FilledDib dib(4, 4, 0);
        SelectObject(dib.Dc(), fonts.Get(0));
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dib.Dc(), LF_FACESIZE, face);
        EXPECT_EQ(std::wstring(face), c.face) << c.file;
        // The selected font's data is the embedded file's (not another face of the family).
        EXPECT_EQ(GetFontData(dib.Dc(), 0, 0, nullptr, 0), datas[i].size()) << c.file;
        // GDI reports the bold and italic it simulates in the style bits: none beyond the
        // face's own (a semibold face asked for at its weight was thickened once more).
        std::vector<char> buffer(GetOutlineTextMetricsW(dib.Dc(), 0, nullptr));
        ASSERT_FALSE(buffer.empty()) << c.file;
        auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
        GetOutlineTextMetricsW(dib.Dc(), UINT(buffer.size()), metrics);
        EXPECT_EQ(metrics->otmfsSelection & 0x21u, ReadFontFace(datas[i])->boldStyle ? 0x20u : 0u)
            << c.file;
        SelectObject(dib.Dc(), GetStockObject(SYSTEM_FONT));
    }
    for (HANDLE handle : handles)
        RemoveMemoryFont(handle);
#endif
}

TEST_F(TextWeightTest, TextCarriesTheInkOfItsCoverage) {
    const auto& coverage = TextCoverage();
    EXPECT_EQ(coverage[0], 0);
    EXPECT_EQ(coverage[255], 255);
    for (size_t v = 1; v < coverage.size(); ++v)
        ASSERT_GE(coverage[v], coverage[v - 1]) << v;

    constexpr int kW = 340, kH = 24;
    const RECT box{0, 0, kW, kH};
    // Unsmoothed glyphs ink about their outlines' area: the weight to match.
    FilledDib reference(kW, kH, 0xFFFFFFFFu);
    DrawPlain(reference, fonts_.Get(0), NONANTIALIASED_QUALITY, 1.0, box);
    // GDI's own smoothing, for the figures in a failure.
    FilledDib smoothed(kW, kH, 0xFFFFFFFFu);
    DrawPlain(smoothed, fonts_.Get(0), ANTIALIASED_QUALITY, 1.0, box);
    FilledDib drawn(kW, kH, 0xFFFFFFFFu);
    {
        GdiCanvas canvas(drawn.Dc(), GdiImages::Shared(), fonts_);
        canvas.DrawText({0, 0, kW, kH}, kSentence, 0, 0xFF000000u, core::kAlignLeft);
    }
    const double ratio = double(Ink(drawn, kW, kH)) / double(Ink(reference, kW, kH));
    EXPECT_GT(ratio, 0.85) << "GDI's smoothing alone: "
                           << double(Ink(smoothed, kW, kH)) / Ink(reference, kW, kH);
    EXPECT_LT(ratio, 1.15);
}

TEST_F(TextWeightTest, TextLandsWhereGdiPutsItUnderAScaleAndItsClip) {
    constexpr double kScale = 1.5;
    constexpr int kW = 520, kH = 40;
    const RECT box{10, 4, 340, 24}; // layout pixels
    FilledDib plain(kW, kH, 0xFFFFFFFFu);
    fonts_.Set({{0, handle_ ? L"Helvetica Now Text Light" : L"Tahoma", 14, false, false}}, kScale);
    DrawPlain(plain, fonts_.Get(0), NONANTIALIASED_QUALITY, kScale, box);
    FilledDib drawn(kW, kH, 0xFFFFFFFFu);
    {
        GdiCanvas canvas(drawn.Dc(), GdiImages::Shared(), fonts_, kScale);
        canvas.DrawText({10, 4, 330, 20}, kSentence, 0, 0xFF000000u, core::kAlignLeft);
    }
    const RECT want = InkBounds(plain, kW, kH), got = InkBounds(drawn, kW, kH);
    ASSERT_LT(want.left, want.right) << "nothing drawn";
    EXPECT_NEAR(got.left, want.left, 1);
    EXPECT_NEAR(got.top, want.top, 1);
    EXPECT_NEAR(got.right, want.right, 1);
    EXPECT_NEAR(got.bottom, want.bottom, 1);

    // Clipped at layout x 100 (device 150): nothing to its right.
    FilledDib clipped(kW, kH, 0xFFFFFFFFu);
    {
        GdiCanvas canvas(clipped.Dc(), GdiImages::Shared(), fonts_, kScale);
        canvas.PushClip({0, 0, 100, 30});
        canvas.DrawText({10, 4, 330, 20}, kSentence, 0, 0xFF000000u, core::kAlignLeft);
        canvas.PopClip();
    }
    const RECT cut = InkBounds(clipped, kW, kH);
    EXPECT_NEAR(cut.left, want.left, 1);
    EXPECT_LE(cut.right, 150);
    EXPECT_GT(cut.right, 140);
}

TEST(TextPlaceTest, ACentredLineSitsOnTheRowsTheQtSurfacePutsIt) {
#ifndef KELMORA_TEST_FONT
    GTEST_SKIP() << "no fonts to embed on this machine";
#else
    // "Confirm" centred in a box of the height given: its inked rows as Qt draws them.
    const struct {
        const char* file;
        const wchar_t* layoutFamily;
        int size;
        bool bold;
        int boxHeight, top, bottom;
    } cases[] = {
        {"Inter-Bold.otf", L"Helvetica Now Text", 15, true, 24, 6, 17},
        {"Inter-Bold.otf", L"Helvetica Now Text", 15, true, 40, 14, 25},
        {"Inter-Light.otf", L"Helvetica Now Text Light", 14, false, 36, 12, 23},
        {"Inter-Light.otf", L"Helvetica Now Text Light", 14, false, 40, 14, 25},
        {"InterDisplay-Bold.otf", L"Helvetica Now Display", 22, true, 24, 4, 20},
        {"InterDisplay-Bold.otf", L"Helvetica Now Display", 22, true, 40, 12, 28},
    };
    for (const auto& c : cases) {
        const std::string data = ReadAll(FontDir() + c.file);
        if (data.empty())
            GTEST_SKIP() << c.file << " is missing";
        HANDLE handle = AddMemoryFont(data, c.layoutFamily);
        ASSERT_NE(handle, nullptr) << c.file;
        {
            WindowFonts fonts;
            fonts.Set({{0, c.layoutFamily, c.size, c.bold, false}});
            FilledDib dib(200, c.boxHeight, 0xFFFFFFFFu);
            {
                GdiCanvas canvas(dib.Dc(), GdiImages::Shared(), fonts);
                canvas.DrawText({0, 0, 200, c.boxHeight}, L"Confirm", 0, 0xFF000000u,
                                core::kAlignHCenter);
            }
            // Rows at least half inked, as the figures were taken.
            int top = c.boxHeight, bottom = -1;
            for (int y = 0; y < c.boxHeight; ++y)
                for (int x = 0; x < 200; ++x)
                    if ((dib.Rgb(x, y) & 0xFF) < 128) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y + 1);
                    }
            EXPECT_EQ(top, c.top) << c.file << " in " << c.boxHeight;
            EXPECT_EQ(bottom, c.bottom) << c.file << " in " << c.boxHeight;
        }
        RemoveMemoryFont(handle);
    }
#endif
}
