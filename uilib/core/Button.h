/*
 * A button is a label that can take the focus and raises "click" from Activate. On top of the
 * label's painting it adds four state images and two colours used while hot.
 */
#pragma once
// A clickable control with state images. A left click released over it, or Space/Enter while
// it has the focus, raises "click".
#include "uilib/core/Label.h"

namespace uilib::core {

class CButtonUI : public CLabelUI {
public:
    std::wstring GetClass() const override { return L"Button"; }
    bool IsFocusable() const override { return true; }

    std::wstring GetNormalImage() const { return normalImage_.Text(); }
    void SetNormalImage(std::wstring_view image);
    std::wstring GetHotImage() const { return hotImage_.Text(); }
    void SetHotImage(std::wstring_view image);
    std::wstring GetPushedImage() const { return pushedImage_.Text(); }
    void SetPushedImage(std::wstring_view image);
    std::wstring GetDisabledImage() const { return disabledImage_.Text(); }
    void SetDisabledImage(std::wstring_view image);
    void SetHotBkColor(Argb color);
    void SetHotTextColor(Argb color);

    void SetAttribute(std::string_view name, std::string_view value) override;
    bool Activate() override;

protected:
    void PaintBkColor(PaintContext& context) override;
    void PaintStatusImage(PaintContext& context) override;
    void PaintText(PaintContext& context) override;

    ImageString normalImage_;
    ImageString hotImage_;
    ImageString pushedImage_;
    ImageString disabledImage_;
    // 0 means no hot background, and the label's own background is painted instead.
    Argb hotBkColor_ = 0;
    // 0 means no hot text colour; any other value is drawn opaque.
    Argb hotTextColor_ = 0;
};

} // namespace uilib::core
