// The GDI+ and GDI canvas drawing into a DIB, checked by its pixels; images decoded from the
// skin archive (high-DPI twins, GIF frames).
#include "Pictures.h"
#include "uilib/core/Library.h"
#include "uilib/core/NineSlice.h"
#include "uilib/core/SkinArchive.h"
#include "uilib/core/tests/ZipBuilder.h"
#include "uilib/win32/GdiCanvas.h"

#include <gtest/gtest.h>

using namespace uilib;
using namespace uilib::win32;
using uilib::win32::testing::FilledDib;

namespace {

// ARGB colours; Rgb() reads a pixel back as 0xRRGGBB, so red comes back as 0xFF0000.
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 6x6: a red ring one pixel wide around blue; its "@2x" twin is 12x12 and green.
        const std::string ring = win32::testing::MakePng(6, 6, [](int x, int y) {
            return (x == 0 || y == 0 || x == 5 || y == 5) ? kRed : kBlue;
        });
        // twin.png is the ring again, and its "@2x" twin is plain green, so the colour shows which
        // picture was drawn; broken.png can't be decoded.
        const std::string twin =
            win32::testing::MakePng(12, 12, [](int, int) { return 0xFF00FF00u; });
        const std::string zip = core::testing::MakeZip({{"ring.png", ring},
                                                        {"twin.png", ring},
                                                        {"twin@2x.png", twin},
                                                        {"anim.gif", win32::testing::TwoFrameGif()},
                                                        {"broken.png", "not a picture"}});
        ASSERT_TRUE(core::Library::Skin().Open(zip.data(), zip.size()));
        // The image cache is shared by the process and cleared so each test decodes from this
        // archive.
        GdiImages::Shared().Clear();
        fonts.Set({{0, L"Tahoma", 20, true, false}});
    }
    void TearDown() override {
        // The ratio is reset because the cache is shared; left at 2.0 it would make later tests
        // take "@2x" twins.
        GdiImages::Shared().SetPixelRatio(1.0);
        GdiImages::Shared().Clear();
        core::Library::Skin().Close();
    }

    // Dark pixels (text) inside `r` of the picture.
    static int DarkPixels(const FilledDib& dib, const core::Rect& r) {
        // Counts pixels whose blue byte is below 0x80; on white, these are the ones that black
        // text darkened.
        int dark = 0;
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x)
                dark += (dib.Rgb(x, y) & 0xFF) < 0x80;
        return dark;
    }

    WindowFonts fonts;
};

} // namespace

TEST_F(CanvasTest, FillsAndOutlinesLandOnTheirPixelsWithinTheClip) {
    // Each canvas lives in its own block, so it is destroyed before the pixels are read.
    FilledDib dib(60, 40, 0);
    {
        GdiCanvas canvas(dib.Dc(), GdiImages::Shared(), fonts);
        canvas.FillRect({0, 0, 60, 40}, kWhite);
        canvas.FillRect({10, 10, 5, 5}, kRed);
        // Black at alpha 0x80 over white leaves about half intensity; 0x60..0xA0 leaves room for
        // rounding.
        canvas.FillRect({10, 20, 5, 5}, 0x80000000u); // half-transparent black over white
        canvas.DrawBorder({30, 0, 20, 20}, 2, 0, kBlue);
        // The clip is x 0..19, y 30..39, so the fill from y 25 lands only on rows 30..39 left of x
        // 20.
        canvas.PushClip({0, 30, 20, 10});
        canvas.FillRect({0, 25, 60, 15}, kRed);
        canvas.PopClip();
    }
    EXPECT_EQ(dib.Rgb(10, 10), 0xFF0000u);
    EXPECT_EQ(dib.Rgb(14, 14), 0xFF0000u);
    EXPECT_EQ(dib.Rgb(15, 15), 0xFFFFFFu) << "one past the rectangle";
    const uint32_t half = dib.Rgb(12, 22) & 0xFF;
    EXPECT_GT(half, 0x60u);
    EXPECT_LT(half, 0xA0u);
    EXPECT_EQ(dib.Rgb(30, 0), 0x0000FFu);
    // The 2-pixel outline is drawn inside its rectangle, so its left edge and bottom row still
    // fall within 30..49 and 0..19.
    EXPECT_EQ(dib.Rgb(31, 19), 0x0000FFu) << "the outline is inside the rectangle";
    EXPECT_EQ(dib.Rgb(40, 10), 0xFFFFFFu) << "an outline fills nothing";
    EXPECT_EQ(dib.Rgb(5, 35), 0xFF0000u);
    EXPECT_EQ(dib.Rgb(25, 35), 0xFFFFFFu) << "clipped";
    EXPECT_EQ(dib.Rgb(5, 27), 0xFFFFFFu) << "clipped";
}

TEST_F(CanvasTest, ANineSliceImageKeepsItsCornersAndEdgesUnblended) {
    FilledDib dib(40, 30, 0xFFFFFFu);
    {
        GdiCanvas canvas(dib.Dc(), GdiImages::Shared(), fonts);
        const auto size = GdiImages::Shared().ImageSize("ring.png");
        ASSERT_TRUE(size);
        // With 1-pixel insets the ring's red edge gives the corners and borders and its 4x4 blue
        // centre is stretched to 38x28 alone, so no red is blended into the middle.
        for (const core::ImagePiece& piece :
             core::NineSlice(*size, nullptr, {0, 0, 40, 30}, {1, 1, 1, 1}))
            canvas.DrawImagePart("ring.png", piece.source, piece.dest);
        // A missing or undecodable image draws nothing, leaving the slices as they were.
        canvas.DrawImagePart("missing.png", {0, 0, 5, 5}, {0, 0, 40, 30});
        canvas.DrawImagePart("broken.png", {0, 0, 5, 5}, {0, 0, 40, 30});
    }
    for (auto [x, y] : {std::pair{0, 0}, {39, 29}, {20, 0}, {0, 15}, {39, 15}, {20, 29}})
        EXPECT_EQ(dib.Rgb(x, y), 0xFF0000u) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 1}, {20, 15}, {38, 28}, {20, 1}})
        EXPECT_EQ(dib.Rgb(x, y), 0x0000FFu) << x << "," << y << ": the centre stretched alone";
    EXPECT_FALSE(GdiImages::Shared().ImageSize("broken.png"));
}

TEST_F(CanvasTest, TextIsDrawnInItsRectangleAndLeftOutWhereTheFieldShowsIt) {
    FilledDib dib(200, 60, 0xFFFFFFu);
    {
        GdiCanvas canvas(dib.Dc(), GdiImages::Shared(), fonts);
        canvas.DrawText({0, 0, 200, 30}, L"WWWW", -1, 0xFF000000u, core::kAlignLeft);
        // Text inside the hidden rectangle is left out, so the second line draws nothing.
        canvas.SetHiddenTextRect({0, 30, 200, 30});
        canvas.DrawText({0, 30, 200, 30}, L"WWWW", -1, 0xFF000000u, core::kAlignLeft);
    }
    EXPECT_GT(DarkPixels(dib, {0, 0, 100, 30}), 30);
    // Four letters at this font fit in the left half when left-aligned.
    EXPECT_EQ(DarkPixels(dib, {100, 0, 100, 30}), 0) << "four letters stay on the left";
    EXPECT_EQ(DarkPixels(dib, {0, 30, 200, 30}), 0);

    FilledDib right(200, 30, 0xFFFFFFu);
    {
        GdiCanvas canvas(right.Dc(), GdiImages::Shared(), fonts);
        canvas.DrawText({0, 0, 200, 30}, L"WWWW", 0, 0xFF000000u, core::kAlignRight);
    }
    EXPECT_EQ(DarkPixels(right, {0, 0, 100, 30}), 0);
    EXPECT_GT(DarkPixels(right, {100, 0, 100, 30}), 30);
}

TEST_F(CanvasTest, AHighDpiScreenTakesTheTwinAtThePlainImagesSize) {
    GdiImages& images = GdiImages::Shared();
    // At ratio 2 the size reported is the plain image's 6 pixels while the bitmap held is the
    // 12-pixel twin, so layout sizes stay the same.
    images.SetPixelRatio(2.0);
    ASSERT_TRUE(images.ImageSize("twin.png"));
    EXPECT_EQ(images.ImageSize("twin.png")->width, 6);
    EXPECT_EQ(images.Image("twin.png")->GetWidth(), 12u);
    EXPECT_EQ(images.ImageSize("ring.png")->width, 6) << "no twin: the plain image";
    FilledDib dib(6, 6, 0);
    {
        GdiCanvas canvas(dib.Dc(), images, fonts);
        // Drawing the 6x6 source draws from the twin, giving green.
        canvas.DrawImagePart("twin.png", {0, 0, 6, 6}, {0, 0, 6, 6});
    }
    EXPECT_EQ(dib.Rgb(3, 3), 0x00FF00u);
}

TEST_F(CanvasTest, GifFramesCarryTheirDelays) {
    const GdiImages::Animation& animation = GdiImages::Shared().Frames("anim.gif");
    ASSERT_EQ(animation.frames.size(), 2u);
    // Each frame's delay is read in milliseconds from the GIF; a still picture has no frames.
    EXPECT_EQ(animation.delaysMs, (std::vector<int>{100, 200}));
    EXPECT_TRUE(GdiImages::Shared().Frames("ring.png").frames.empty()) << "a still picture";
    FilledDib dib(10, 10, 0x123456u);
    {
        GdiCanvas canvas(dib.Dc(), GdiImages::Shared(), fonts);
        // Frame 1 is the second frame; frame 2 is past the last one and draws nothing.
        canvas.DrawAnimationFrame("anim.gif", 1, {0, 0, 10, 10});
        canvas.DrawAnimationFrame("anim.gif", 2, {0, 0, 10, 10}); // none such: nothing
    }
    // The frame is centred at its own size, leaving the corner in the fill colour.
    EXPECT_EQ(dib.Rgb(5, 5), 0xFFFFFFu) << "the second frame, centred at its own size";
    EXPECT_EQ(dib.Rgb(0, 0), 0x123456u);
}

TEST_F(CanvasTest, AtAFractionalScaleTheSlicesMeetWithoutSeams) {
    FilledDib dib(60, 45, 0x00FF00u);
    {
        // At scale 1.5 the 40x30 layout rectangle covers the whole 60x45 DIB, so any green pixel
        // left is a gap between pieces.
        GdiCanvas canvas(dib.Dc(), GdiImages::Shared(), fonts, 1.5);
        const auto size = GdiImages::Shared().ImageSize("ring.png");
        ASSERT_TRUE(size);
        for (const core::ImagePiece& piece :
             core::NineSlice(*size, nullptr, {0, 0, 40, 30}, {2, 2, 2, 2}))
            canvas.DrawImagePart("ring.png", piece.source, piece.dest);
    }
    // Counts pixels with any green, the background's colour, which the ring doesn't use.
    int seams = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            seams += (dib.Rgb(x, y) & 0x00FF00u) != 0;
    EXPECT_EQ(seams, 0) << "the background shows between the pieces";
    EXPECT_EQ(dib.Rgb(30, 22), 0x0000FFu);
    EXPECT_EQ(dib.Rgb(0, 0), 0xFF0000u);
}
