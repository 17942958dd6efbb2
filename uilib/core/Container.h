#pragma once
// A control that holds other controls and owns them (removing one deletes it). Children are
// placed absolutely: by their pos relative to the container's area (the rectangle less its
// inset), or filling it; later children paint over earlier ones and take the mouse first.
#include "uilib/core/Control.h"

#include <memory>
#include <vector>

namespace uilib::core {

class CContainerUI : public CControlUI {
public:
    ~CContainerUI() override;
    std::wstring GetClass() const override { return L"Container"; }

    // Takes ownership of `control`, also when refused for a bad index (then deletes it); a
    // control that already has a parent is refused and left where it is.
    virtual bool Add(CControlUI* control);
    virtual bool AddAt(CControlUI* control, int index);
    bool Add(std::unique_ptr<CControlUI> control) { return Add(control.release()); }
    virtual bool Remove(CControlUI* control);
    virtual void RemoveAll();
    int GetCount() const { return static_cast<int>(items_.size()); }
    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(const CControlUI* control) const;

    const Insets& GetInset() const { return inset_; }
    void SetInset(const Insets& inset);
    int GetChildPadding() const { return childPadding_; }
    void SetChildPadding(int padding);

    void SetRect(const Rect& rect) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    CControlUI* FindSubControl(std::wstring_view name) override;
    CControlUI* HitTest(Point point) override;
    void SetOwner(ControlHost* host, CContainerUI* parent) override;

    // The background colour a child paints with (lists colour their selected and hot items).
    virtual Argb ChildBkColor(const CControlUI& child, Argb own) const;

protected:
    // Places the children inside rect_ (called by SetRect).
    virtual void Arrange();
    void PaintChildren(PaintContext& context) override;
    // The area children are placed in.
    Rect Area() const { return rect_.Deflated(inset_); }
    // Where a child with a pos (or none) goes in `area`, fixed sizes applied.
    static Rect PlaceAbsolute(const CControlUI& child, const Rect& area);

    std::vector<CControlUI*> items_;
    Insets inset_;
    int childPadding_ = 0;
};

} // namespace uilib::core
