/*
 * Lays out a box's children along one axis in two passes over items_. The first pass sums what the
 * visible, non-float children need on the main axis: their padding, their non-negative sizes and
 * the child padding between them. It also counts the children with a negative size. The second
 * pass gives each of those an equal part of what remains and places every child right after the
 * one before. Float children are left out of both sums and are placed absolutely.
 */
#include "uilib/core/BoxLayout.h"

#include <algorithm>
#include <cstdint>

namespace uilib::core {

namespace {
// The main axis is the stacking direction; the cross axis the other one.
struct Axis {
    bool vertical;
    int Main(Size s) const { return vertical ? s.height : s.width; }
    int Cross(Size s) const { return vertical ? s.width : s.height; }
    int MainBefore(const Insets& i) const { return vertical ? i.top : i.left; }
    int MainAfter(const Insets& i) const { return vertical ? i.bottom : i.right; }
    int CrossBefore(const Insets& i) const { return vertical ? i.left : i.top; }
    int CrossAfter(const Insets& i) const { return vertical ? i.right : i.bottom; }
    Rect Make(int main, int cross, int mainLength, int crossLength) const {
        return vertical ? Rect{cross, main, crossLength, mainLength}
                        : Rect{main, cross, mainLength, crossLength};
    }
};

// Sums are kept in 64 bits and clamped to half of INT32_MAX either way, so adding one more
// coordinate to a result cannot overflow an int.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -(INT32_MAX / 2), INT32_MAX / 2));
}
} // namespace

void CBoxLayoutUI::Arrange() {
    const Axis axis{vertical_};
    const Rect area = Area();
    const int areaMain = axis.Main(area.GetSize());
    const int areaCross = axis.Cross(area.GetSize());
    const int mainStart = vertical_ ? area.y : area.x;
    const int crossStart = vertical_ ? area.x : area.y;

    // Measure: what the fixed children take, and how many share the rest.
    int64_t taken = 0;
    int sharing = 0;
    int stacked = 0;
    for (CControlUI* item : items_) {
        if (!item->IsVisible() || item->IsFloat())
            continue;
        const int main = axis.Main(item->EstimateSize(area.GetSize()));
        const Insets& pad = item->GetPadding();
        taken += int64_t{axis.MainBefore(pad)} + axis.MainAfter(pad) + std::max(main, 0);
        if (main < 0)
            ++sharing;
        ++stacked;
    }
    if (stacked > 1)
        taken += int64_t{childPadding_} * (stacked - 1);
    // The difference is negative when the fixed children overflow the area; clamping it to 0 gives
    // the sharing children zero length instead of a negative one.
    const int rest = std::max(0, ClampToInt(int64_t{areaMain} - taken));

    // Arrange: one after the other; the last sharing child also takes the rounding left over.
    int64_t at = mainStart;
    int shared = 0;
    for (CControlUI* item : items_) {
        if (item->IsFloat()) {
            item->SetRect(PlaceAbsolute(*item, area));
            continue;
        }
        if (!item->IsVisible())
            continue;
        const Size wanted = item->EstimateSize(area.GetSize());
        const Insets& pad = item->GetPadding();
        int main = axis.Main(wanted);
        if (main < 0) {
            ++shared;
            // With rest 100 and three sharing children, the shares are 33, 33 and then 100 - 33*2
            // = 34, so together they fill rest exactly.
            main = shared == sharing ? rest - (rest / sharing) * (sharing - 1) : rest / sharing;
        }
        int cross = axis.Cross(wanted);
        // A negative cross size fills the area's cross length, less the child's padding on that
        // axis, and never goes below 0.
        if (cross < 0)
            cross = std::max(0, areaCross - axis.CrossBefore(pad) - axis.CrossAfter(pad));
        at += axis.MainBefore(pad);
        item->SetRect(axis.Make(ClampToInt(at), crossStart + axis.CrossBefore(pad), main, cross));
        at += int64_t{main} + axis.MainAfter(pad) + childPadding_;
    }
}

} // namespace uilib::core
