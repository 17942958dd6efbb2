#pragma once
// The base of every control: a plain object with a rectangle in its window, painted from its
// colours, images and text in the window's one paint pass, found by its name. A tree of
// controls belongs to one window and is used on that window's thread only.
#include "platform/Messaging.h"
#include "uilib/core/Canvas.h"
#include "uilib/core/ControlHost.h"
#include "uilib/core/ImageString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace uilib::core {

class CContainerUI;

enum class Cursor { Arrow, Hand, IBeam };

// What painting needs besides the canvas.
struct PaintContext {
    Canvas& canvas;
    ImageSource& images;
    Rect dirty; // the part of the window being painted
};

class CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // The element name of the control's class in layout files ("Control", "Button", ...).
    virtual std::wstring GetClass() const { return L"Control"; }

    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring_view name) { name_ = name; }
    virtual std::wstring GetText() const { return text_; }
    virtual void SetText(std::wstring_view text);
    const std::wstring& GetToolTip() const { return toolTip_; }
    void SetToolTip(std::wstring_view text) { toolTip_ = text; }
    uintptr_t GetTag() const { return tag_; }
    void SetTag(uintptr_t tag) { tag_ = tag; }
    const std::wstring& GetUserData() const { return userData_; }
    void SetUserData(std::wstring_view data) { userData_ = data; }

    // The control's own flag; IsShown also asks its ancestors (a hidden page hides its items).
    bool IsVisible() const { return visible_; }
    virtual void SetVisible(bool visible = true);
    bool IsShown() const;
    bool IsEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled = true);
    // Takes the keyboard focus through the window; false when it cannot have it.
    virtual bool IsFocusable() const { return false; }
    // Takes mouse clicks itself rather than leaving them to its parent (list items).
    virtual bool WantsMouse() const { return IsFocusable(); }
    void SetFocus();
    bool IsFocused() const;
    // Told by the window when the control gains or loses the focus.
    virtual void OnFocusChanged(bool /*focused*/) {}

    Argb GetTextColor() const { return textColor_; }
    void SetTextColor(Argb color);
    Argb GetDisabledTextColor() const { return disabledTextColor_; }
    void SetDisabledTextColor(Argb color);
    Argb GetBkColor() const { return bkColor_; }
    void SetBkColor(Argb color);
    Argb GetBorderColor() const { return borderColor_; }
    void SetBorderColor(Argb color);
    void SetBorderSize(int size);
    void SetBorderRound(int radius);
    std::wstring GetBkImage() const { return bkImage_.Text(); }
    virtual void SetBkImage(std::wstring_view image);
    std::wstring GetForeImage() const { return foreImage_.Text(); }
    void SetForeImage(std::wstring_view image);
    int GetFont() const { return fontId_; }
    void SetFont(int id);
    // TextFlags: one horizontal and one vertical alignment, wrapping.
    unsigned GetTextStyle() const { return textStyle_; }
    void SetTextStyle(unsigned flags);
    const Insets& GetTextPadding() const { return textPadding_; }
    void SetTextPadding(const Insets& padding);
    Cursor GetCursor() const { return cursor_; }

    // Geometry. `pos` is x,y,width,height relative to the parent's area; a control without
    // one fills its parent (in boxes: takes its share). A fixed size (0 included: a collapsed
    // row) overrides that and becomes the pos's size when there is a pos; -1 (kNotFixed)
    // lets the parent decide. `padding` is the outer margin kept in box layouts.
    static constexpr int kNotFixed = -1;
    const std::optional<Rect>& GetPos() const { return pos_; }
    void SetPos(const Rect& pos);
    int GetFixedWidth() const { return fixedWidth_; }
    void SetFixedWidth(int width);
    int GetFixedHeight() const { return fixedHeight_; }
    void SetFixedHeight(int height);
    bool IsFloat() const { return float_; }
    void SetFloat(bool isFloat);
    const Insets& GetPadding() const { return padding_; }
    void SetPadding(const Insets& padding);
    // Where the control is in the window, as last arranged.
    const Rect& GetRect() const { return rect_; }
    // Places the control (and its children) at `rect`, in window coordinates.
    virtual void SetRect(const Rect& rect);
    // The size the control asks for in a box of `available` (kNotFixed: no preference).
    virtual Size EstimateSize(Size available) const;

    // A layout attribute by its name (UTF-8 values, as the layout files write them); unknown
    // names and malformed values are ignored.
    virtual void SetAttribute(std::string_view name, std::string_view value);

    CContainerUI* GetParent() const { return parent_; }
    ControlHost* GetHost() const { return host_; }
    // The control of that name among this one and its descendants (nullptr: none).
    virtual CControlUI* FindSubControl(std::wstring_view name);
    // The topmost shown, enabled-or-not control under `point` (window coordinates).
    virtual CControlUI* HitTest(Point point);

    // What a click (or Space/Enter while focused) does; false when it cannot be done now.
    virtual bool Activate();
    void SendNotify(const std::wstring& type, platform::WParam wParam = 0,
                    platform::LParam lParam = 0);

    // Mouse and key state set by the window's input routing.
    bool IsHot() const { return hot_; }
    void SetHot(bool hot);
    bool IsPushed() const { return pushed_; }
    void SetPushed(bool pushed);

    // Paints the control and its children, clipped to its rectangle.
    void Paint(PaintContext& context);

    // Called by containers.
    virtual void SetOwner(ControlHost* host, CContainerUI* parent);

protected:
    // The paint steps, in order, then the children (containers).
    virtual void PaintBkColor(PaintContext& context);
    virtual void PaintBkImage(PaintContext& context);
    virtual void PaintStatusImage(PaintContext& context);
    virtual void PaintForeImage(PaintContext& context);
    virtual void PaintText(PaintContext& context);
    virtual void PaintBorder(PaintContext& context);
    virtual void PaintChildren(PaintContext& context);

    // Draws an image attribute into `rect` (or its dest part of it); false if nothing drawn.
    bool DrawImage(PaintContext& context, const ImageString& image, const Rect& rect) const;
    Argb CurrentTextColor() const;
    Rect TextRect() const { return rect_.Deflated(textPadding_); }
    void Invalidate();
    void NeedLayout();
    // Hidden or disabled: the focus leaves this control and its children.
    void DropFocusWithin();

    std::wstring name_;
    std::wstring text_;
    std::wstring toolTip_;
    std::wstring userData_;
    uintptr_t tag_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool hot_ = false;
    bool pushed_ = false;
    Argb textColor_ = 0;
    Argb disabledTextColor_ = 0;
    Argb bkColor_ = 0;
    Argb borderColor_ = 0;
    int borderSize_ = 0;
    int borderRound_ = 0;
    ImageString bkImage_;
    ImageString foreImage_;
    int fontId_ = -1;
    unsigned textStyle_ = kAlignHCenter | kAlignVCenter;
    Insets textPadding_;
    Cursor cursor_ = Cursor::Arrow;
    std::optional<Rect> pos_;
    int fixedWidth_ = kNotFixed;
    int fixedHeight_ = kNotFixed;
    bool float_ = false;
    Insets padding_;
    Rect rect_;
    CContainerUI* parent_ = nullptr;
    ControlHost* host_ = nullptr;
};

} // namespace uilib::core
