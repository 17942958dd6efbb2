/*
 * Tables of good and bad strings pin down the value parsers layouts use: colours, rects, insets,
 * sizes, integers, booleans and image strings, plus Rect geometry. Each number parser gives an
 * empty result on any malformed input instead of a partial value. ParseImageString instead keeps
 * well-formed keys and drops malformed ones, but still needs a file name.
 */
#include "uilib/core/LayoutValues.h"
#include "uilib/core/ImageString.h"

#include <gtest/gtest.h>

using namespace uilib::core;

TEST(LayoutValues, Colors) {
    EXPECT_EQ(ParseColor("#FF102030"), 0xFF102030u);
    EXPECT_EQ(ParseColor(" #26ffffff "), 0x26FFFFFFu);
    EXPECT_EQ(ParseColor("#102030"), 0xFF102030u); // six digits: opaque
    // A 0x prefix is also read, with all eight digits taken as given.
    EXPECT_EQ(ParseColor("0x80102030"), 0x80102030u);
    // Rejected: wrong digit counts, non-hex digits, colour names, and a sign or space after the #.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG102030", "#FF1020301", "red",
                            "#+F102030", "# FF10203"})
        EXPECT_FALSE(ParseColor(bad)) << bad;
}

TEST(LayoutValues, RectsInsetsAndSizesKeepTheLimits) {
    EXPECT_EQ(ParseRect("1, 2 ,30,-4"), (Rect{1, 2, 30, -4}));
    EXPECT_EQ(ParseInsets("20,0,20,0"), (Insets{20, 0, 20, 0}));
    // ±16777215 is the widest accepted coordinate, and one more in either direction fails.
    EXPECT_EQ(ParseRect("16777215,-16777215,0,0"), (Rect{16777215, -16777215, 0, 0}));
    EXPECT_EQ(ParseSize("800,600"), (Size{800, 600}));
    // Exactly four integer fields are required, with no empty, fractional or trailing field.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,,4", "1,2,3,x", "1.5,2,3,4",
                            "16777216,0,0,0", "0,0,0,-16777216", "99999999999,0,0,0", "1,2,3,4,"})
        EXPECT_FALSE(ParseRect(bad)) << bad;
    EXPECT_FALSE(ParseSize("-1,5"));
    EXPECT_FALSE(ParseSize("1,2,3"));
}

TEST(LayoutValues, NumbersAndBools) {
    EXPECT_EQ(ParseInt(" 42 "), 42);
    EXPECT_EQ(ParseInt("+7"), 7);
    // The whole int range is read, and one past it fails.
    EXPECT_EQ(ParseInt("-2147483648"), -2147483647 - 1);
    EXPECT_FALSE(ParseInt("2147483648"));
    EXPECT_FALSE(ParseInt("12px"));
    EXPECT_FALSE(ParseInt(""));
    // Case is ignored and leading space skipped; "1" and "truex" are not read as true.
    EXPECT_TRUE(ParseBool("TRUE"));
    EXPECT_TRUE(ParseBool(" true"));
    EXPECT_FALSE(ParseBool("1"));
    EXPECT_FALSE(ParseBool("truex"));
}

TEST(ParsedImage, PlainNamesAndPairs) {
    // Blank text gives no image, and a bare word is taken as the file name.
    EXPECT_FALSE(ParseImageString("  "));
    EXPECT_EQ(ParseImageString("back.png")->file, "back.png");

    // Keys match regardless of case and allow spaces around =. An unknown key such as scale9 does
    // not stop the parse.
    const auto full = ParseImageString(
        "file='btn.png' source = '0,0,20,10' dest='150,13,7,8' CORNER='10,0,10,0' scale9='x'");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->file, "btn.png");
    EXPECT_EQ(full->source, (Rect{0, 0, 20, 10}));
    EXPECT_EQ(full->dest, (Rect{150, 13, 7, 8}));
    EXPECT_EQ(full->corner, (Insets{10, 0, 10, 0}));

    // Malformed values are dropped, the rest kept; no file means no image.
    const auto partial = ParseImageString("file='a b.png' corner='1,2' dest='x'");
    ASSERT_TRUE(partial);
    // A quoted value may hold spaces.
    EXPECT_EQ(partial->file, "a b.png");
    EXPECT_TRUE(partial->corner.IsZero());
    EXPECT_FALSE(partial->dest);
    EXPECT_FALSE(ParseImageString("corner='1,1,1,1'"));
    // An unclosed quote fails the whole string.
    EXPECT_FALSE(ParseImageString("file='unclosed.png"));
}

TEST(Geometry, IntersectAndDeflate) {
    const Rect a{0, 0, 10, 10};
    EXPECT_EQ(a.Intersected({5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    EXPECT_TRUE(a.Intersected({10, 0, 5, 5}).IsEmpty());
    // Insets are left, top, right, bottom. 10-2-4 gives width 4 and 10-3-5 gives height 2.
    EXPECT_EQ(a.Deflated({2, 3, 4, 5}), (Rect{2, 3, 4, 2}));
    EXPECT_EQ(a.Deflated({8, 0, 8, 0}).width, 0); // never negative
    EXPECT_TRUE(a.Contains({9, 9}));
    // Right and bottom edges are exclusive: x 10 lies outside a width-10 rect at 0.
    EXPECT_FALSE(a.Contains({10, 0}));
}
