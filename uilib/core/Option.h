#pragma once
// A check box or switch: a click flips it; in a group it selects it and clears the others of
// the group in the same window. A change of the selected state raises "selectchanged",
// whoever made it; the selected attribute of a layout sets the first state silently.
#include "uilib/core/Button.h"

namespace uilib::core {

class COptionUI : public CButtonUI {
public:
    std::wstring GetClass() const override { return L"Option"; }

    bool IsSelected() const { return selected_; }
    virtual void Selected(bool selected);
    std::wstring GetSelectedImage() const { return selectedImage_.Text(); }
    void SetSelectedImage(std::wstring_view image);
    const std::wstring& GetGroup() const { return group_; }
    void SetGroup(std::wstring_view group) { group_ = group; }

    void SetAttribute(std::string_view name, std::string_view value) override;
    bool Activate() override;

protected:
    void PaintStatusImage(PaintContext& context) override;

    bool selected_ = false;
    ImageString selectedImage_;
    std::wstring group_;
};

} // namespace uilib::core
