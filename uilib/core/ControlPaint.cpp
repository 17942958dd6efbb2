// The paint program of a control: one pass over the tree, each control clipped to its own
// rectangle inside its parent's.
#include "uilib/core/Container.h"
#include "uilib/core/Control.h"
#include "uilib/core/NineSlice.h"

namespace uilib::core {

// Skips a control that is hidden, has an empty rectangle, or lies wholly outside the dirty area.
// Children are painted only from PaintChildren below, so a skipped control also skips its whole
// subtree.
void CControlUI::Paint(PaintContext& context) {
    if (!visible_ || rect_.IsEmpty() || rect_.Intersected(context.dirty).IsEmpty())
        return;
    // The clip is pushed before the first step and popped after the children, so every step and
    // every descendant is confined to this rectangle; the push and pop must stay paired.
    context.canvas.PushClip(rect_);
    PaintBkColor(context);
    PaintBkImage(context);
    PaintStatusImage(context);
    PaintForeImage(context);
    PaintText(context);
    PaintBorder(context);
    PaintChildren(context);
    context.canvas.PopClip();
}

void CControlUI::PaintBkColor(PaintContext& context) {
    // The parent gets a chance to replace the background colour through ChildBkColor; a control
    // without a parent uses its own.
    const Argb color = parent_ ? parent_->ChildBkColor(*this, bkColor_) : bkColor_;
    if (!IsVisibleColor(color))
        return;
    // A positive radius fills with the same rounding that PaintBorder is given, so fill and border
    // corners agree.
    if (borderRound_ > 0)
        context.canvas.FillRoundRect(rect_, borderRound_, color);
    else
        context.canvas.FillRect(rect_, color);
}

void CControlUI::PaintBkImage(PaintContext& context) {
    DrawImage(context, bkImage_, rect_);
}

// Empty in the base class: the slot between background and fore image exists only for subclasses
// that override it.
void CControlUI::PaintStatusImage(PaintContext&) {}

void CControlUI::PaintForeImage(PaintContext& context) {
    DrawImage(context, foreImage_, rect_);
}

void CControlUI::PaintText(PaintContext& context) {
    if (text_.empty())
        return;
    // Drawn inside the text padding, in the colour CurrentTextColor chooses.
    context.canvas.DrawText(TextRect(), text_, fontId_, CurrentTextColor(), textStyle_);
}

void CControlUI::PaintBorder(PaintContext& context) {
    // Painted after the text so it lies over it; a zero size or an invisible colour draws nothing.
    if (borderSize_ > 0 && IsVisibleColor(borderColor_))
        context.canvas.DrawBorder(rect_, borderSize_, borderRound_, borderColor_);
}

void CControlUI::PaintChildren(PaintContext&) {}

bool CControlUI::DrawImage(PaintContext& context, const ImageString& image,
                           const Rect& rect) const {
    const auto& parsed = image.Parsed();
    // False without drawing when the attribute did not parse or the image source knows no size for
    // the file.
    if (!parsed)
        return false;
    const auto size = context.images.ImageSize(parsed->file);
    if (!size)
        return false;
    // A dest part is relative to the control's top-left: dest 2,2,16,16 on a rect at 100,50 draws
    // into 102,52,16,16.
    const Rect target = parsed->dest ? parsed->dest->Translated(rect.x, rect.y) : rect;
    const Rect* source = parsed->source ? &*parsed->source : nullptr;
    // NineSlice turns the image size, the optional source part and the corner insets into pairs of
    // source and dest pieces, drawn one by one.
    for (const ImagePiece& piece : NineSlice(*size, source, target, parsed->corner))
        context.canvas.DrawImagePart(parsed->file, piece.source, piece.dest);
    return true;
}

} // namespace uilib::core
