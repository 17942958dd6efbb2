/*
 * Implements the option control on top of the button. Activate lets the button raise its click,
 * then flips the selected state, or, for a grouped option, only selects it. Selected clears every
 * other option of the same group found anywhere under the tree's topmost ancestor, repaints, tells
 * the host's accessibility listeners and raises "selectchanged". The selected attribute writes the
 * field directly, so a layout's first state raises nothing and clears no group mates.
 */
#include "uilib/core/Option.h"

#include "platform/TextCodec.h"
#include "uilib/core/Container.h"
#include "uilib/core/LayoutValues.h"

namespace uilib::core {

namespace {
// Visits `control` first, then recurses depth-first into each child of any container, in item
// order.
template <typename Visit> void ForEachControl(CControlUI* control, const Visit& visit) {
    visit(control);
    if (auto* container = dynamic_cast<CContainerUI*>(control))
        for (int i = 0; i < container->GetCount(); ++i)
            ForEachControl(container->GetItemAt(i), visit);
}
} // namespace

void COptionUI::Selected(bool selected) {
    if (selected_ == selected)
        return;
    selected_ = selected;
    // Clearing the others calls Selected(false) on them, which returns at once for those already
    // clear, so only the one that was selected raises its own "selectchanged"; deselecting never
    // touches the group.
    if (selected_ && !group_.empty()) {
        // Climbs to the tree's top so that group mates in other containers of the same tree are
        // found.
        CControlUI* root = this;
        while (root->GetParent())
            root = root->GetParent();
        ForEachControl(root, [this](CControlUI* control) {
            auto* other = dynamic_cast<COptionUI*>(control);
            if (other && other != this && other->group_ == group_)
                other->Selected(false);
        });
    }
    Invalidate();
    if (host_)
        host_->AccessibleChanged(*this, AccessibleChange::State);
    SendNotify(L"selectchanged");
}

void COptionUI::SetSelectedImage(std::wstring_view image) {
    selectedImage_.Set(image);
    Invalidate();
}

void COptionUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "selectedimage")
        SetSelectedImage(platform::Utf8ToWide(value));
    else if (name == "selected")
        selected_ = ParseBool(value);
    else if (name == "group")
        SetGroup(platform::Utf8ToWide(value));
    else
        CButtonUI::SetAttribute(name, value);
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) // raises "click"
        return false;
    // An ungrouped option toggles; a grouped one that is already selected stays selected, so a
    // click never leaves its group empty.
    if (group_.empty())
        Selected(!selected_);
    else if (!selected_)
        Selected(true);
    return true;
}

void COptionUI::PaintStatusImage(PaintContext& context) {
    // Falls back to the button's status images when not selected, or when DrawImage reports that
    // it drew nothing.
    if (selected_ && DrawImage(context, selectedImage_, rect_))
        return;
    CButtonUI::PaintStatusImage(context);
}

} // namespace uilib::core
