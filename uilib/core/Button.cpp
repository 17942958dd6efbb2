/*
 * Each setter stores one state image or hot colour and repaints. SetAttribute maps the layout-file
 * names onto these setters and passes every other name to CLabelUI. Painting chooses by the hot,
 * pushed and enabled flags: hot colours apply only while the button is enabled, and images come
 * from the most specific state the skin provides.
 */
#include "uilib/core/Button.h"

#include "platform/TextCodec.h"
#include "uilib/core/LayoutValues.h"

namespace uilib::core {

void CButtonUI::SetNormalImage(std::wstring_view image) {
    normalImage_.Set(image);
    Invalidate();
}

void CButtonUI::SetHotImage(std::wstring_view image) {
    hotImage_.Set(image);
    Invalidate();
}

void CButtonUI::SetPushedImage(std::wstring_view image) {
    pushedImage_.Set(image);
    Invalidate();
}

void CButtonUI::SetDisabledImage(std::wstring_view image) {
    disabledImage_.Set(image);
    Invalidate();
}

void CButtonUI::SetHotBkColor(Argb color) {
    hotBkColor_ = color;
    Invalidate();
}

void CButtonUI::SetHotTextColor(Argb color) {
    hotTextColor_ = color;
    Invalidate();
}

void CButtonUI::SetAttribute(std::string_view name, std::string_view value) {
    // A colour that fails to parse becomes 0, which means no hot background (alpha 0) and no hot
    // text colour, so the plain ones are used.
    if (name == "normalimage")
        SetNormalImage(platform::Utf8ToWide(value));
    else if (name == "hotimage")
        SetHotImage(platform::Utf8ToWide(value));
    else if (name == "pushedimage")
        SetPushedImage(platform::Utf8ToWide(value));
    else if (name == "disabledimage")
        SetDisabledImage(platform::Utf8ToWide(value));
    else if (name == "hotbkcolor")
        SetHotBkColor(ParseColor(value).value_or(0));
    else if (name == "hottextcolor")
        SetHotTextColor(ParseColor(value).value_or(0));
    else
        CLabelUI::SetAttribute(name, value);
}

bool CButtonUI::Activate() {
    // The base check refuses a disabled or hidden button, so "click" is raised only for a button
    // that can be used.
    if (!CLabelUI::Activate())
        return false;
    SendNotify(L"click");
    return true;
}

void CButtonUI::PaintBkColor(PaintContext& context) {
    // This tests the alpha byte, so a hot colour with alpha 0 falls back to the label's own
    // background.
    if (hot_ && enabled_ && IsVisibleColor(hotBkColor_))
        context.canvas.FillRect(rect_, hotBkColor_);
    else
        CLabelUI::PaintBkColor(context);
}

void CButtonUI::PaintStatusImage(PaintContext& context) {
    // The most specific image of the state that the skin has, else the normal one.
    if (!enabled_ && DrawImage(context, disabledImage_, rect_))
        return;
    if (enabled_ && pushed_ && DrawImage(context, pushedImage_, rect_))
        return;
    if (enabled_ && hot_ && DrawImage(context, hotImage_, rect_))
        return;
    DrawImage(context, normalImage_, rect_);
}

void CButtonUI::PaintText(PaintContext& context) {
    if (text_.empty())
        return;
    // Unlike the background test, any nonzero hot text colour counts and is drawn opaque, so a
    // colour whose alpha is 0 still shows; only 0 itself means none.
    const Argb color =
        hot_ && enabled_ && hotTextColor_ ? Opaque(hotTextColor_) : CurrentTextColor();
    context.canvas.DrawText(TextRect(), text_, fontId_, color, textStyle_);
}

} // namespace uilib::core
