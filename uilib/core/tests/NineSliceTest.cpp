/*
 * Checks NineSlice, which splits an image's source area into corner, edge and centre pieces mapped
 * onto a target rect. A table of cases gives each expected piece count, and ExpectSound checks
 * every result against the rules in its own comment. Two further tests pin down exact geometry for
 * side caps only and for corners too tall for the target.
 */
#include "uilib/core/NineSlice.h"

#include <gtest/gtest.h>

using namespace uilib::core;

namespace {
// pieces is the expected count, and a missing source means the whole image.
struct Case {
    const char* what;
    Size image;
    std::optional<Rect> source;
    Rect dest;
    Insets corners;
    size_t pieces;
};

// Every piece lies inside the source and the target, the target is covered without overlap
// (the piece areas add up to the target's), and no piece is empty.
void ExpectSound(const Case& c, const std::vector<ImagePiece>& pieces) {
    const Rect image{0, 0, c.image.width, c.image.height};
    // The usable source is the given one clipped to the image, or else the whole image.
    const Rect src = c.source ? c.source->Intersected(image) : image;
    long long area = 0;
    for (const ImagePiece& p : pieces) {
        EXPECT_FALSE(p.source.IsEmpty() || p.dest.IsEmpty()) << c.what;
        EXPECT_EQ(p.source.Intersected(src), p.source) << c.what;
        EXPECT_EQ(p.dest.Intersected(c.dest), p.dest) << c.what;
        // Summed in long long so a large target's area cannot overflow int.
        area += static_cast<long long>(p.dest.width) * p.dest.height;
    }
    // An empty result covers nothing, as expected for empty targets, images and sources.
    if (!pieces.empty()) {
        EXPECT_EQ(area, static_cast<long long>(c.dest.width) * c.dest.height) << c.what;
    }
}
} // namespace

TEST(NineSlice, PiecesStayInsideSourceAndTarget) {
    // Two traces. For 2,2,2,20 on 18 pixels, the rows shrink to 1 and 17 with no middle row,
    // leaving 3 columns times 2 rows, or 6 pieces. For a 10x8 target with 20-pixel corners, only
    // the four corners remain.
    const Case cases[] = {
        {"no corners: one stretched piece", {10, 10}, {}, {5, 5, 100, 40}, {}, 1},
        {"all corners", {40, 40}, {}, {0, 0, 200, 60}, {20, 20, 20, 20}, 9},
        {"horizontal caps only", {30, 12}, {}, {0, 0, 300, 12}, {10, 0, 10, 0}, 3},
        {"2,2,2,20 on an 18-pixel target", {8, 24}, {}, {0, 0, 50, 18}, {2, 2, 2, 20}, 6},
        {"corners larger than the image", {6, 6}, {}, {0, 0, 100, 100}, {10, 10, 10, 10}, 9},
        {"corners larger than the target", {40, 40}, {}, {3, 4, 10, 8}, {20, 20, 20, 20}, 4},
        {"source part of a strip", {60, 20}, Rect{20, 0, 20, 20}, {0, 0, 80, 20}, {5, 5, 5, 5}, 9},
        {"source partly outside the image", {20, 20}, Rect{10, 10, 50, 50}, {0, 0, 30, 30}, {}, 1},
        {"negative corners count as zero", {10, 10}, {}, {0, 0, 20, 20}, {-5, -5, -5, -5}, 1},
        {"one-pixel target", {40, 40}, {}, {0, 0, 1, 1}, {20, 20, 20, 20}, 1},
        {"empty target", {10, 10}, {}, {0, 0, 0, 10}, {}, 0},
        {"negative target", {10, 10}, {}, {0, 0, -4, 10}, {1, 1, 1, 1}, 0},
        {"empty image", {0, 10}, {}, {0, 0, 10, 10}, {}, 0},
        {"source outside the image", {10, 10}, Rect{20, 20, 5, 5}, {0, 0, 10, 10}, {}, 0},
        {"negative source", {10, 10}, Rect{0, 0, -5, 5}, {0, 0, 10, 10}, {}, 0},
    };
    for (const Case& c : cases) {
        // &*c.source points into the case's optional, and null stands for the whole image.
        const auto pieces = NineSlice(c.image, c.source ? &*c.source : nullptr, c.dest, c.corners);
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        ExpectSound(c, pieces);
    }
}

TEST(NineSlice, CornersKeepTheirSizeAndEdgesStretch) {
    const auto p = NineSlice({30, 12}, nullptr, {100, 50, 300, 12}, {10, 0, 10, 0});
    ASSERT_EQ(p.size(), 3u);
    // Caps keep 10 pixels each, and the 10-pixel middle stretches to 300-10-10 = 280.
    EXPECT_EQ(p[0], (ImagePiece{{0, 0, 10, 12}, {100, 50, 10, 12}}));
    EXPECT_EQ(p[1], (ImagePiece{{10, 0, 10, 12}, {110, 50, 280, 12}}));
    EXPECT_EQ(p[2], (ImagePiece{{20, 0, 10, 12}, {390, 50, 10, 12}}));
}

TEST(NineSlice, OversizedCornersShrinkInProportion) {
    // Bottom 20 and top 2 on 18 pixels: 1 and 17, so the rows meet exactly at the target's edge.
    const auto p = NineSlice({8, 24}, nullptr, {0, 0, 50, 18}, {2, 2, 2, 20});
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.front().dest.height, 1);
    EXPECT_EQ(p.back().dest.Bottom(), 18);
    // The source keeps its full bottom corner: the last piece still ends at the image's bottom,
    // 24.
    EXPECT_EQ(p.back().source.Bottom(), 24);
}
