#pragma once
// A horizontal bar from min to max: the background, then the fore image drawn into the filled
// part (the value clamped to the range).
#include "uilib/core/Label.h"

namespace uilib::core {

class CProgressUI : public CLabelUI {
public:
    std::wstring GetClass() const override { return L"Progress"; }

    int GetMinValue() const { return min_; }
    void SetMinValue(int value);
    int GetMaxValue() const { return max_; }
    void SetMaxValue(int value);
    int GetValue() const { return value_; }
    void SetValue(int value);
    // The filled part of `rect` for the current value (empty for an empty range).
    Rect FilledRect() const;
    void SetAttribute(std::string_view name, std::string_view value) override;

protected:
    void PaintForeImage(PaintContext& context) override;

private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
};

} // namespace uilib::core
