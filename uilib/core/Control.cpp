/*
 * The base control keeps its attributes and its hot, pushed, enabled and visible state, and
 * reaches the window only through its ControlHost. Setters that change its look ask the host to
 * repaint the control's rectangle. Setters that change size or position ask for a new layout.
 * Changes to text, state and visibility are reported for accessibility. Until SetOwner gives the
 * control a host, these calls only store the value. SetAttribute turns layout-file name/value
 * pairs into setter calls.
 */
#include "uilib/core/Control.h"

#include "platform/TextCodec.h"
#include "uilib/core/Container.h"
#include "uilib/core/LayoutValues.h"

#include <charconv>

namespace uilib::core {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // The host is told before the control is freed, so it can forget it.
    if (host_)
        host_->ControlRemoved(this);
}

void CControlUI::SetText(std::wstring_view text) {
    // Text that has not changed neither repaints nor raises a name change for screen readers.
    if (text_ == text)
        return;
    text_ = text;
    Invalidate();
    if (host_)
        host_->AccessibleChanged(*this, AccessibleChange::Name);
}

void CControlUI::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (!visible) {
        // A hidden control can be neither hot nor pushed, and it loses the focus if it or any of
        // its descendants holds it.
        hot_ = pushed_ = false;
        DropFocusWithin();
    }
    Invalidate(); // where it was, or will be again when its place stays the same
    NeedLayout();
    // Only becoming visible is reported to accessibility here; hiding is not.
    if (host_ && visible)
        host_->AccessibleChanged(*this, AccessibleChange::Shown);
}

void CControlUI::DropFocusWithin() {
    // A control that can no longer be used keeps no focus, nor does anything inside it: the
    // native field over a focused edit would otherwise stay on screen over the next page.
    if (!host_)
        return;
    // The walk goes up from the focused control, and the focus is cleared only when this control
    // is that control or one of its ancestors.
    for (const CControlUI* c = host_->GetFocus(); c; c = c->GetParent())
        if (c == this) {
            host_->SetFocus(nullptr);
            return;
        }
}

bool CControlUI::IsShown() const {
    // A control counts as shown only when it and every one of its ancestors are visible.
    for (const CControlUI* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return true;
}

void CControlUI::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!enabled) {
        hot_ = pushed_ = false;
        DropFocusWithin();
    }
    Invalidate();
    if (host_)
        host_->AccessibleChanged(*this, AccessibleChange::State);
}

void CControlUI::SetFocus() {
    if (host_)
        host_->SetFocus(this);
}

bool CControlUI::IsFocused() const {
    return host_ && host_->GetFocus() == this;
}

void CControlUI::SetTextColor(Argb color) {
    textColor_ = color;
    Invalidate();
}

void CControlUI::SetDisabledTextColor(Argb color) {
    disabledTextColor_ = color;
    Invalidate();
}

void CControlUI::SetBkColor(Argb color) {
    bkColor_ = color;
    Invalidate();
}

void CControlUI::SetBorderColor(Argb color) {
    borderColor_ = color;
    Invalidate();
}

void CControlUI::SetBorderSize(int size) {
    borderSize_ = std::max(0, size);
    Invalidate();
}

void CControlUI::SetBorderRound(int radius) {
    borderRound_ = std::max(0, radius);
    Invalidate();
}

void CControlUI::SetBkImage(std::wstring_view image) {
    bkImage_.Set(image);
    Invalidate();
}

void CControlUI::SetForeImage(std::wstring_view image) {
    foreImage_.Set(image);
    Invalidate();
}

void CControlUI::SetFont(int id) {
    fontId_ = id;
    Invalidate();
}

void CControlUI::SetTextStyle(unsigned flags) {
    textStyle_ = flags;
    Invalidate();
}

void CControlUI::SetTextPadding(const Insets& padding) {
    textPadding_ = padding;
    Invalidate();
}

void CControlUI::SetPos(const Rect& pos) {
    pos_ = pos;
    NeedLayout();
}

void CControlUI::SetFixedWidth(int width) {
    // A negative width means not fixed, and larger values are clamped to kLargestCoordinate. An
    // existing pos takes the same width, so the two cannot disagree.
    fixedWidth_ = width < 0 ? kNotFixed : std::min(width, kLargestCoordinate);
    if (pos_ && fixedWidth_ != kNotFixed)
        pos_->width = fixedWidth_;
    NeedLayout();
}

void CControlUI::SetFixedHeight(int height) {
    fixedHeight_ = height < 0 ? kNotFixed : std::min(height, kLargestCoordinate);
    if (pos_ && fixedHeight_ != kNotFixed)
        pos_->height = fixedHeight_;
    NeedLayout();
}

void CControlUI::SetFloat(bool isFloat) {
    float_ = isFloat;
    NeedLayout();
}

void CControlUI::SetPadding(const Insets& padding) {
    padding_ = padding;
    NeedLayout();
}

void CControlUI::SetRect(const Rect& rect) {
    // An unchanged rectangle skips both repaints.
    if (rect_ == rect)
        return;
    Invalidate(); // the old place
    rect_ = rect;
    Invalidate(); // the new one
}

Size CControlUI::EstimateSize(Size) const {
    // A fixed width or height overrides the size from pos. A dimension that neither of them sets
    // stays kNotFixed.
    Size size = pos_ ? pos_->GetSize() : Size{kNotFixed, kNotFixed};
    if (fixedWidth_ != kNotFixed)
        size.width = fixedWidth_;
    if (fixedHeight_ != kNotFixed)
        size.height = fixedHeight_;
    return size;
}

namespace {
std::wstring Wide(std::string_view utf8) {
    return platform::Utf8ToWide(utf8);
}
Argb ColorOr(std::string_view value, Argb fallback) {
    return ParseColor(value).value_or(fallback);
}
} // namespace

// Names not listed here are ignored. A value that fails to parse leaves its setting unchanged,
// except for colours, which become 0 (none), and booleans, which take whatever ParseBool returns.
void CControlUI::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "name") {
        SetName(Wide(value));
    } else if (name == "pos") {
        if (auto r = ParseRect(value))
            SetPos(*r);
    } else if (name == "width" || name == "height") {
        // Values that are negative or too large are ignored here, whereas SetFixedWidth on its own
        // would turn a negative value into not fixed.
        if (auto n = ParseInt(value); n && *n >= 0 && *n <= kLargestCoordinate)
            name == "width" ? SetFixedWidth(*n) : SetFixedHeight(*n);
    } else if (name == "float") {
        SetFloat(ParseBool(value));
    } else if (name == "padding") {
        if (auto p = ParseInsets(value))
            SetPadding(*p);
    } else if (name == "visible") {
        SetVisible(ParseBool(value));
    } else if (name == "enabled") {
        SetEnabled(ParseBool(value));
    } else if (name == "text") {
        SetText(Wide(value));
    } else if (name == "tooltip") {
        SetToolTip(Wide(value));
    } else if (name == "userdata") {
        SetUserData(Wide(value));
    } else if (name == "tag") {
        uintptr_t tag = 0;
        const std::string_view t = Trimmed(value);
        // The value is read as decimal digits; when none can be read, or the number overflows
        // uintptr_t, the tag keeps its old value.
        if (std::from_chars(t.data(), t.data() + t.size(), tag).ec == std::errc())
            SetTag(tag);
    } else if (name == "font") {
        if (auto n = ParseInt(value))
            SetFont(*n);
    } else if (name == "textcolor") {
        SetTextColor(ColorOr(value, 0));
    } else if (name == "disabledtextcolor") {
        SetDisabledTextColor(ColorOr(value, 0));
    } else if (name == "bkcolor") {
        SetBkColor(ColorOr(value, 0));
    } else if (name == "bordercolor") {
        SetBorderColor(ColorOr(value, 0));
    } else if (name == "bordersize") {
        if (auto n = ParseInt(value))
            SetBorderSize(*n);
    } else if (name == "borderround") {
        if (auto n = ParseInt(value))
            SetBorderRound(*n);
    } else if (name == "bkimage") {
        SetBkImage(Wide(value));
    } else if (name == "foreimage") {
        SetForeImage(Wide(value));
    } else if (name == "align") {
        // Any value other than left or right centres the text. Only the horizontal bits are
        // replaced, so vertical alignment and wrapping are kept.
        const unsigned h = value == "left"    ? kAlignLeft
                           : value == "right" ? kAlignRight
                                              : kAlignHCenter;
        SetTextStyle((textStyle_ & ~(kAlignLeft | kAlignHCenter | kAlignRight)) | h);
    } else if (name == "valign") {
        const unsigned v = value == "top"      ? kAlignTop
                           : value == "bottom" ? kAlignBottom
                                               : kAlignVCenter;
        SetTextStyle((textStyle_ & ~(kAlignTop | kAlignVCenter | kAlignBottom)) | v);
    } else if (name == "multiline") {
        SetTextStyle(ParseBool(value) ? textStyle_ | kWordWrap : textStyle_ & ~kWordWrap);
    } else if (name == "endellipsis") {
        SetTextStyle(ParseBool(value) ? textStyle_ | kEndEllipsis : textStyle_ & ~kEndEllipsis);
    } else if (name == "textpadding") {
        if (auto p = ParseInsets(value))
            SetTextPadding(*p);
    } else if (name == "cursor") {
        // Any value other than hand sets the arrow.
        cursor_ = value == "hand" ? Cursor::Hand : Cursor::Arrow;
    }
}

CControlUI* CControlUI::FindSubControl(std::wstring_view name) {
    // An empty name never matches, so searching for "" does not return an unnamed control.
    return !name.empty() && name_ == name ? this : nullptr;
}

CControlUI* CControlUI::HitTest(Point point) {
    return visible_ && rect_.Contains(point) ? this : nullptr;
}

bool CControlUI::Activate() {
    // Subclasses call this first, so a disabled control, or one inside a hidden ancestor, does
    // nothing.
    return enabled_ && IsShown();
}

void CControlUI::SendNotify(const std::wstring& type, platform::WParam wParam,
                            platform::LParam lParam) {
    // Without a host the notification is dropped.
    if (!host_)
        return;
    Notification n{type, this, {}, wParam, lParam};
    host_->SendNotify(n);
}

void CControlUI::SetHot(bool hot) {
    if (hot_ != hot) {
        hot_ = hot;
        Invalidate();
    }
}

void CControlUI::SetPushed(bool pushed) {
    if (pushed_ != pushed) {
        pushed_ = pushed;
        Invalidate();
    }
}

void CControlUI::SetOwner(ControlHost* host, CContainerUI* parent) {
    host_ = host;
    parent_ = parent;
}

void CControlUI::Invalidate() {
    // Nothing is repainted for an empty rectangle.
    if (host_ && !rect_.IsEmpty())
        host_->Invalidate(rect_);
}

void CControlUI::NeedLayout() {
    if (host_)
        host_->NeedLayout();
}

// Text is drawn opaque: the alpha byte of a text colour is ignored, as the skins expect (a
// dark-mode title of #26FFFFFF reads as white).
Argb CControlUI::CurrentTextColor() const {
    // A disabled text colour of 0 means none was set, so disabled text falls back to the normal
    // colour. A normal colour of 0 gives opaque black.
    if (!enabled_ && disabledTextColor_)
        return Opaque(disabledTextColor_);
    return textColor_ ? Opaque(textColor_) : 0xFF000000u;
}

} // namespace uilib::core
