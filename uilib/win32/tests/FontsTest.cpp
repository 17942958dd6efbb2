// Memory fonts found by the family names the layouts use, and the CJK fallback.
#include "uilib/win32/GdiFonts.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace uilib::win32;

namespace {

// A missing or unreadable file gives an empty string, which callers check before parsing.
std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The face and weight GDI picked for a font.
std::pair<std::wstring, LONG> Picked(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The previous object is selected back before DeleteDC so the font is not left selected in a
    // deleted DC.
    SelectObject(dc, old);
    DeleteDC(dc);
    return {face, metrics.tmWeight};
}

} // namespace

TEST(GdiFontsTest, AMemoryFontIsFoundUnderTheLayoutsFamilyUntilRemoved) {
#ifndef KELMORA_TEST_FONT
    GTEST_SKIP() << "no font to embed on this machine";
#else
    const std::string data = ReadAll(KELMORA_TEST_FONT);
    ASSERT_FALSE(data.empty());
    // ReadFontFace takes the family and weight from the font data itself, and these differ from
    // the layout name the data is added under below.
    const auto face = ReadFontFace(data);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->family, L"Inter");
    EXPECT_EQ(face->weight, 700);

    HANDLE handle = AddMemoryFont(data, L"Helvetica Now Text");
    ASSERT_NE(handle, nullptr);
    // ResolveFamily maps the added name to the data's own family, and it matches that name
    // regardless of letter case.
    EXPECT_EQ(ResolveFamily(L"helvetica now text", false).family, L"Inter") << "any case";

    WindowFonts fonts;
    fonts.Set(
        {{0, L"Helvetica Now Text", 16, false, false}, {3, L"Nowhere Sans", 12, true, false}});
    const auto [family, weight] = Picked(fonts.Get(0));
    EXPECT_EQ(family, L"Inter");
    EXPECT_EQ(weight, 700);
    EXPECT_EQ(fonts.Get(-1), fonts.Get(0)) << "-1 is the default font";
    EXPECT_EQ(fonts.Get(42), fonts.Get(0)) << "an unknown id too";
    // The family of id 3 exists nowhere, so this checks only that its bold flag reaches GDI as
    // weight 700.
    EXPECT_EQ(Picked(fonts.Get(3)).second, 700) << "bold from the layout";

    RemoveMemoryFont(handle);
    // After removal the name resolves to itself again, so the mapping lasts only while the memory
    // font is added.
    EXPECT_EQ(ResolveFamily(L"Helvetica Now Text", false).family, L"Helvetica Now Text");
#endif
}

TEST(GdiFontsTest, DataThatIsNoFontIsRefused) {
    EXPECT_FALSE(ReadFontFace(""));
    EXPECT_FALSE(ReadFontFace("OTTO"));
    // The string is built with an explicit length of 16 because the bytes include zeros, and the
    // C-string constructor would stop at the first one.
    std::string cut("OTTO\0\x01\0\0\0\0\0\0name", 16); // a table record cut off
    EXPECT_FALSE(ReadFontFace(cut));
    EXPECT_EQ(AddMemoryFont("not a font at all", L"X"), nullptr);
}

TEST(GdiFontsTest, ChineseAndJapaneseTextTakesTheSystemFamily) {
    EXPECT_FALSE(HasCjk(L"Capacity 1.5 GB"));
    EXPECT_TRUE(HasCjk(L"容量"));
    EXPECT_TRUE(HasCjk(L"Disk：ok")) << "full-width forms";
    // Get with a text argument chooses by that text. Where the system has a CJK family, the CJK
    // string gets another handle; without one, GDI selects the same face for both.
    WindowFonts fonts;
    fonts.Set({{0, L"Tahoma", 14, false, false}});
    // The family for CJK text is the system's; where the system has none, the font stays.
    if (!CjkFamily(L"容量").empty())
        EXPECT_NE(fonts.Get(0, L"容量"), fonts.Get(0, L"abc"));
    else
        EXPECT_EQ(Picked(fonts.Get(0, L"容量")).first, Picked(fonts.Get(0, L"abc")).first);
}
