#pragma once
// The nine-slice geometry of an image drawn into a rectangle, computed once for every surface:
// the corners keep their size, the edges stretch one way, the centre both.
#include "uilib/core/Geometry.h"

#include <vector>

namespace uilib::core {

// One piece to draw: this part of the image (in image pixels) into that part of the target.
struct ImagePiece {
    Rect source;
    Rect dest;
    friend bool operator==(const ImagePiece&, const ImagePiece&) = default;
};

// The pieces (up to nine) of the image `imageSize` drawn from `source` (clipped to the image;
// the whole image when `source` is null) into `dest`, with `corners` as insets of the source.
// Corners larger than the source, or than the target, shrink in proportion, so no piece ever
// reaches past either; an empty image, source or target gives no piece. Negative corners count
// as zero; zero corners give one piece, the whole source stretched over the target. Corners
// that meet in the source stretch the pixel at their seam over the target's middle.
std::vector<ImagePiece> NineSlice(Size imageSize, const Rect* source, const Rect& dest,
                                  Insets corners);

} // namespace uilib::core
