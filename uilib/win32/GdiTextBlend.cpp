#include "uilib/win32/GdiTextBlend.h"

#include "uilib/win32/GdiDib.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace uilib::win32 {
namespace {

std::array<uint8_t, 256> Identity() {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uint8_t(v);
    return table;
}

// Draws large glyphs white on black and pairs each pixel's grey with the coverage level
// (0-16) GetGlyphOutline gives the same pixel; the grey most often seen stands for a level.
std::array<uint8_t, 256> MeasureCoverage() {
    constexpr int kSize = 160, kBaseline = 120, kLeft = 20;
    Dib dib(nullptr, kSize, kSize);
    if (!dib.Ok())
        return Identity();
    LOGFONTW query{};
    query.lfHeight = -100;
    query.lfWeight = FW_NORMAL;
    query.lfCharSet = DEFAULT_CHARSET;
    query.lfQuality = ANTIALIASED_QUALITY;
    wcsncpy(query.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&query);
    HGDIOBJ oldFont = SelectObject(dib.Dc(), font);
    SetBkMode(dib.Dc(), TRANSPARENT);
    SetTextColor(dib.Dc(), RGB(255, 255, 255));
    SetTextAlign(dib.Dc(), TA_BASELINE | TA_LEFT);

    std::vector<std::array<int, 256>> seen(17, std::array<int, 256>{});
    int mismatched = 0, total = 0;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (wchar_t glyph : {L'O', L'W', L'@'}) {
        PatBlt(dib.Dc(), 0, 0, kSize, kSize, BLACKNESS);
        GLYPHMETRICS metrics{};
        const DWORD size =
            GetGlyphOutlineW(dib.Dc(), glyph, GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &identity);
        if (size == GDI_ERROR || size == 0)
            continue;
        std::vector<BYTE> levels(size);
        if (GetGlyphOutlineW(dib.Dc(), glyph, GGO_GRAY4_BITMAP, &metrics, size, levels.data(),
                             &identity) == GDI_ERROR)
            continue;
        ExtTextOutW(dib.Dc(), kLeft, kBaseline, 0, nullptr, &glyph, 1, nullptr);
        GdiFlush();
        const int width = int(metrics.gmBlackBoxX), height = int(metrics.gmBlackBoxY);
        const int stride = (width + 3) & ~3;
        const int left = kLeft + metrics.gmptGlyphOrigin.x;
        const int top = kBaseline - metrics.gmptGlyphOrigin.y;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int dx = left + x, dy = top + y;
                if (dx < 0 || dy < 0 || dx >= kSize || dy >= kSize ||
                    size_t(y * stride + x) >= levels.size())
                    continue;
                const int level = std::min<int>(levels[size_t(y * stride + x)], 16);
                const int grey = int((dib.At(dx, dy) >> 8) & 0xFF);
                ++seen[size_t(level)][size_t(grey)];
                ++total;
                mismatched += (level == 0) != (grey == 0);
            }
        }
    }
    SelectObject(dib.Dc(), oldFont);
    DeleteObject(font);
    // Glyphs drawn elsewhere than their outline says: nothing was measured.
    if (total == 0 || mismatched * 20 > total)
        return Identity();

    // The grey of each level seen, as points of the curve from 0 to 255.
    std::vector<std::pair<int, int>> curve{{0, 0}}; // (grey, coverage)
    for (int level = 1; level < 16; ++level) {
        const auto& counts = seen[size_t(level)];
        const auto most = std::max_element(counts.begin(), counts.end());
        if (*most == 0)
            continue;
        const int grey = int(most - counts.begin());
        if (grey == 0)
            continue; // a level too faint to be drawn at all (Wine's lowest)
        if (grey <= curve.back().first || grey >= 255)
            return Identity(); // not rising: some other way of drawing than a curve
        curve.emplace_back(grey, (level * 255 + 8) / 16);
    }
    curve.emplace_back(255, 255);
    std::array<uint8_t, 256> table{};
    size_t piece = 0;
    for (int grey = 0; grey < 256; ++grey) {
        while (grey > curve[piece + 1].first)
            ++piece;
        const auto [g0, c0] = curve[piece];
        const auto [g1, c1] = curve[piece + 1];
        table[size_t(grey)] = uint8_t(c0 + ((c1 - c0) * (grey - g0) + (g1 - g0) / 2) / (g1 - g0));
    }
    return table;
}

// GDI's own drawing, where blending is not to be had (no memory for the mask, a device that
// cannot blend).
void DrawPlain(HDC dc, std::wstring_view text, RECT box, UINT flags, core::Argb color) {
    SetTextColor(dc, RGB(core::Red(color), core::Green(color), core::Blue(color)));
    ::DrawTextW(dc, text.data(), int(text.size()), &box, flags);
}

} // namespace

const std::array<uint8_t, 256>& TextCoverage() {
    static const std::array<uint8_t, 256> table = MeasureCoverage();
    return table;
}

void DrawTextBlended(HDC dc, std::wstring_view text, RECT box, UINT flags, core::Argb color) {
    if (text.empty())
        return;
    // DrawTextW clips to the box: the pixels it can touch are the box's within the clip.
    RECT clip{};
    RECT area{};
    if (GetClipBox(dc, &clip) == NULLREGION || !IntersectRect(&area, &box, &clip))
        return;
    POINT corners[4] = {{area.left, area.top},
                        {area.right, area.top},
                        {area.left, area.bottom},
                        {area.right, area.bottom}};
    LPtoDP(dc, corners, 4);
    LONG left = corners[0].x, top = corners[0].y, right = left, bottom = top;
    for (const POINT& p : corners) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    // A pixel more each way: glyph edges on a fractional device pixel.
    --left;
    --top;
    ++right;
    ++bottom;
    Dib mask(dc, int(right - left), int(bottom - top));
    if (!mask.Ok()) {
        DrawPlain(dc, text, box, flags, color);
        return;
    }

    // The target's logical-to-device mapping (world transform, then the page's origins),
    // moved to the mask's corner.
    XFORM transform{1, 0, 0, 1, 0, 0};
    if (GetGraphicsMode(dc) == GM_ADVANCED)
        GetWorldTransform(dc, &transform);
    POINT viewport{}, window{};
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &window);
    transform.eDx += float(viewport.x - window.x - left);
    transform.eDy += float(viewport.y - window.y - top);
    SetGraphicsMode(mask.Dc(), GM_ADVANCED);
    SetWorldTransform(mask.Dc(), &transform);
    HGDIOBJ oldFont = SelectObject(mask.Dc(), GetCurrentObject(dc, OBJ_FONT));
    SetBkMode(mask.Dc(), TRANSPARENT);
    SetTextColor(mask.Dc(), RGB(255, 255, 255));
    ::DrawTextW(mask.Dc(), text.data(), int(text.size()), &box, flags);
    SelectObject(mask.Dc(), oldFont);
    ModifyWorldTransform(mask.Dc(), nullptr, MWT_IDENTITY); // the source of the blend below
    GdiFlush();

    // The text colour (opaque, as on the Qt surface), premultiplied by coverage, as AlphaBlend
    // takes it. Qt blends dark text by its coverage and light text gamma-corrected, which
    // fills its edges about as GDI's curve does for white on black: light text keeps the curve.
    const int red = core::Red(color), green = core::Green(color), blue = core::Blue(color);
    static const std::array<uint8_t, 256> asDrawn = Identity();
    const bool light = red * 299 + green * 587 + blue * 114 > 128 * 1000;
    const std::array<uint8_t, 256>& coverage = light ? asDrawn : TextCoverage();
    bool any = false;
    for (int y = 0; y < mask.Height(); ++y) {
        for (int x = 0; x < mask.Width(); ++x) {
            uint32_t& pixel = mask.At(x, y);
            const int grey =
                std::max({int(pixel >> 16) & 0xFF, int(pixel >> 8) & 0xFF, int(pixel & 0xFF)});
            const int a = coverage[size_t(grey)];
            any |= a != 0;
            const auto part = [a](int c) { return uint32_t((c * a + 127) / 255); };
            pixel = (uint32_t(a) << 24) | (part(red) << 16) | (part(green) << 8) | part(blue);
        }
    }
    if (!any)
        return;

    // Blended in device pixels; the target's clip (device pixels too) still applies.
    const int saved = SaveDC(dc);
    if (GetGraphicsMode(dc) == GM_ADVANCED)
        ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const bool blended = GdiAlphaBlend(dc, int(left), int(top), mask.Width(), mask.Height(),
                                       mask.Dc(), 0, 0, mask.Width(), mask.Height(), blend);
    RestoreDC(dc, saved);
    if (!blended)
        DrawPlain(dc, text, box, flags, color);
}

} // namespace uilib::win32
