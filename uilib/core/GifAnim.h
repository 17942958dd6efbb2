#pragma once
// An animated picture: its bkimage names a GIF of the skin. The surface decodes it and hands
// over the frames' delays; the window advances the animation on its clock while the control is
// shown, and the canvas draws the current frame.
#include "uilib/core/Control.h"

#include <functional>
#include <vector>

namespace uilib::core {

class CGifAnimUI : public CControlUI {
public:
    // Delays shorter than this (many GIFs say 0) play at this pace, as browsers do.
    static constexpr int kShortestDelayMs = 20;

    std::wstring GetClass() const override { return L"GifAnim"; }

    void SetBkImage(std::wstring_view image) override; // forgets the frames
    // Each frame's delay in milliseconds, from the decoder; restarts at the first frame.
    void SetFrames(std::vector<int> delaysMs);
    int GetFrameCount() const { return static_cast<int>(delays_.size()); }
    int GetCurrentFrame() const { return frame_; }
    // Plays while shown and there is more than one frame.
    bool IsPlaying() const { return delays_.size() > 1 && IsShown(); }
    // Lets `elapsedMs` pass; returns the milliseconds until the next frame (-1: not playing).
    int Advance(int elapsedMs);

protected:
    void PaintBkImage(PaintContext& context) override;

private:
    int Delay(int frame) const;

    std::vector<int> delays_;
    int frame_ = 0;
    int intoFrameMs_ = 0;
};

// Every animation in the tree below `control` (itself included), depth first.
void ForEachGif(CControlUI* control, const std::function<void(CGifAnimUI&)>& f);
// Advances every animation below `control` by `elapsedMs`; the shortest wait until one of them
// needs a new frame, or -1 when none runs.
int AdvanceGifs(CControlUI* control, int elapsedMs);

} // namespace uilib::core
