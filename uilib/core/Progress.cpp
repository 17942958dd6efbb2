/*
 * Implements the progress bar's range, value and fill. FilledRect scales the clamped value over
 * the control's width in 64-bit arithmetic, and PaintForeImage draws the fore image only into that
 * part.
 */
#include "uilib/core/Progress.h"

#include "uilib/core/LayoutValues.h"

#include <algorithm>
#include <cstdint>

namespace uilib::core {

void CProgressUI::SetMinValue(int value) {
    // No order is enforced between min and max; an inverted or empty range draws no fill.
    min_ = value;
    Invalidate();
}

void CProgressUI::SetMaxValue(int value) {
    max_ = value;
    Invalidate();
}

void CProgressUI::SetValue(int value) {
    // Only a changed value repaints and notifies the accessibility listeners.
    if (value_ == value)
        return;
    value_ = value;
    Invalidate();
    if (host_)
        host_->AccessibleChanged(*this, AccessibleChange::Value);
}

Rect CProgressUI::FilledRect() const {
    if (max_ <= min_ || rect_.IsEmpty())
        return {rect_.x, rect_.y, 0, rect_.height};
    const int64_t clamped = std::clamp(value_, min_, max_);
    // E.g. width 200, range 0..100 and value 30 give 200*30/100 = 60 pixels; a value of 150 clamps
    // to 100 and fills all 200.
    const int64_t filled = int64_t{rect_.width} * (clamped - min_) / (int64_t{max_} - min_);
    return {rect_.x, rect_.y, static_cast<int>(filled), rect_.height};
}

void CProgressUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "min" || name == "max" || name == "value") {
        // An unparsable number is ignored, and the old value stays.
        if (auto n = ParseInt(value))
            name == "min" ? SetMinValue(*n) : name == "max" ? SetMaxValue(*n) : SetValue(*n);
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

void CProgressUI::PaintForeImage(PaintContext& context) {
    const Rect filled = FilledRect();
    if (filled.IsEmpty())
        return;
    DrawImage(context, foreImage_, filled);
}

} // namespace uilib::core
