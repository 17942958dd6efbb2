/*
 * Plays an animated background image: SetFrames supplies per-frame delays, Advance moves the
 * current frame by the time that has passed, and painting draws that frame, or the still image
 * while no delays are set. AdvanceGifs walks a control tree, advances each animation and returns
 * the shortest wait until any next frame change, or -1, for the caller to time the next call.
 */
#include "uilib/core/GifAnim.h"

#include "uilib/core/Container.h"

#include <algorithm>
#include <cstdint>

namespace uilib::core {

void CGifAnimUI::SetBkImage(std::wstring_view image) {
    // Old delays belong to the old image, so they are dropped and the control paints the new one
    // still until SetFrames is called again.
    CControlUI::SetBkImage(image);
    delays_.clear();
    frame_ = intoFrameMs_ = 0;
}

void CGifAnimUI::SetFrames(std::vector<int> delaysMs) {
    delays_ = std::move(delaysMs);
    frame_ = intoFrameMs_ = 0;
    Invalidate();
}

int CGifAnimUI::Delay(int frame) const {
    // Delays below kShortestDelayMs are raised to it, so a frame with delay 0 still takes time and
    // the loop in Advance ends.
    return std::max(delays_[static_cast<size_t>(frame)], kShortestDelayMs);
}

int CGifAnimUI::Advance(int elapsedMs) {
    // -1 tells AdvanceGifs this animation needs no timer.
    if (!IsPlaying())
        return -1;
    const int before = frame_;
    int64_t total = 0;
    for (size_t i = 0; i < delays_.size(); ++i)
        total += Delay(static_cast<int>(i));
    // Whole loops come back to the same frame: a long pause (the window was hidden, the
    // machine slept) costs no more than one loop.
    const int64_t left0 = int64_t{intoFrameMs_} + std::max(0, elapsedMs);
    // Example, with three frames of 100 ms each (above the floor), at frame 0 and 50 ms into it,
    // with 1000 ms elapsed: 1050 % 300 is 150, which steps once to frame 1 and leaves 50 ms into
    // it.
    int64_t left = left0 % total;
    while (left >= Delay(frame_)) {
        left -= Delay(frame_);
        frame_ = (frame_ + 1) % GetFrameCount();
    }
    intoFrameMs_ = static_cast<int>(left);
    if (frame_ != before)
        Invalidate();
    // The time left in the current frame: 100 - 50 = 50 ms in that example.
    return Delay(frame_) - intoFrameMs_;
}

void CGifAnimUI::PaintBkImage(PaintContext& context) {
    const auto& parsed = bkImage_.Parsed();
    if (!parsed)
        return;
    if (delays_.empty()) {
        CControlUI::PaintBkImage(context); // not decoded as an animation: a still picture
        return;
    }
    // A dest part is offset from the control's top-left, as in DrawImage.
    const Rect target = parsed->dest ? parsed->dest->Translated(rect_.x, rect_.y) : rect_;
    context.canvas.DrawAnimationFrame(parsed->file, frame_, target);
}

// Depth first: the control itself, then each item of a container in order; null is skipped.
void ForEachGif(CControlUI* control, const std::function<void(CGifAnimUI&)>& f) {
    if (!control)
        return;
    if (auto* gif = dynamic_cast<CGifAnimUI*>(control))
        f(*gif);
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            ForEachGif(container->GetItemAt(i), f);
}

int AdvanceGifs(CControlUI* control, int elapsedMs) {
    int next = -1;
    ForEachGif(control, [&](CGifAnimUI& gif) {
        const int wait = gif.Advance(elapsedMs);
        // The smallest non-negative wait wins; -1 remains when no animation in the tree is
        // playing.
        if (wait >= 0)
            next = next < 0 ? wait : std::min(next, wait);
    });
    return next;
}

} // namespace uilib::core
