#include "uilib/core/NineSlice.h"

#include <algorithm>
#include <cstdint>

namespace uilib::core {

namespace {
// Two insets that fit `length` together: unchanged when they do, else shrunk in proportion.
void FitInsets(int length, int& a, int& b) {
    a = std::max(a, 0);
    b = std::max(b, 0);
    const int64_t sum = int64_t{a} + b;
    if (sum <= length)
        return;
    a = static_cast<int>(int64_t{a} * length / sum);
    b = length - a;
}

// Start and length of the three bands of a span cut by two insets.
struct Bands {
    int start[3];
    int length[3];
};
Bands Cut(int start, int length, int first, int last) {
    return {{start, start + first, start + length - last}, {first, length - first - last, last}};
}

// Corners that meet in the source leave no middle to stretch; when the target has one, the
// pixel at the seam fills it, so the target is covered without a gap.
void FillEmptyMiddle(Bands& source, const Bands& dest) {
    if (source.length[1] == 0 && dest.length[1] > 0) {
        source.start[1] = source.length[0] > 0 ? source.start[1] - 1 : source.start[1];
        source.length[1] = 1;
    }
}
} // namespace

std::vector<ImagePiece> NineSlice(Size imageSize, const Rect* source, const Rect& dest,
                                  Insets corners) {
    std::vector<ImagePiece> pieces;
    if (imageSize.IsEmpty() || dest.IsEmpty())
        return pieces;
    const Rect image{0, 0, imageSize.width, imageSize.height};
    const Rect src = source ? source->Intersected(image) : image;
    if (src.IsEmpty())
        return pieces;

    // The corners as they are cut from the source, then as they land on the target.
    Insets s = corners;
    FitInsets(src.width, s.left, s.right);
    FitInsets(src.height, s.top, s.bottom);
    Insets d = s;
    FitInsets(dest.width, d.left, d.right);
    FitInsets(dest.height, d.top, d.bottom);

    Bands sx = Cut(src.x, src.width, s.left, s.right);
    Bands sy = Cut(src.y, src.height, s.top, s.bottom);
    const Bands dx = Cut(dest.x, dest.width, d.left, d.right);
    const Bands dy = Cut(dest.y, dest.height, d.top, d.bottom);
    FillEmptyMiddle(sx, dx);
    FillEmptyMiddle(sy, dy);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect from{sx.start[col], sy.start[row], sx.length[col], sy.length[row]};
            const Rect to{dx.start[col], dy.start[row], dx.length[col], dy.length[row]};
            if (!from.IsEmpty() && !to.IsEmpty())
                pieces.push_back({from, to});
        }
    }
    return pieces;
}

} // namespace uilib::core
