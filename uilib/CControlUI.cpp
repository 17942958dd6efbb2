/*
 * The base widget behind every skin control, drawn with Qt. It holds text, colours, images, a font
 * id, alignment and padding, set either through the setters or by name through SetAttribute while
 * a layout is read. paintEvent draws fixed layers (background colour, background image, status
 * image, fore image, text) through virtual hooks that subclasses replace. The owning paint manager
 * supplies fonts and receives notifications. A list owner, when set, tracks hover and clicks and
 * may swap the background colour. Controls given no explicit position follow their parent's
 * rectangle on each resize.
 */
#include "uilib/CControlUI.h"

#include "uilib/CContainerUI.h"
#include "uilib/CListUI.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/LayoutValues.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <qdrawutil.h>

using namespace uilib;

// Qt does not clear the area before painting, so only PaintBkColor fills it and uncovered pixels
// show the parent beneath.
CControlUI::CControlUI() {
    setAttribute(Qt::WA_NoSystemBackground);
}

CControlUI::~CControlUI() = default;

// The wide name serves FindSubControl; the Qt object name mirrors it for Qt's own lookups by name.
void CControlUI::SetName(std::wstring_view name) {
    name_ = name;
    setObjectName(QString::fromStdWString(name_));
}

// An unchanged text returns early and skips the repaint.
void CControlUI::SetText(std::wstring_view text) {
    if (text_ == text)
        return;
    text_ = text;
    update();
}

void CControlUI::SetVisible(bool visible) {
    visible_ = visible;
    setVisible(visible);
}

// The enabled state itself lives in Qt; clearing hot_ and pushed_ keeps a disabled control from
// holding a hover or pressed look until the next enter event.
void CControlUI::SetEnabled(bool enabled) {
    setEnabled(enabled);
    if (!enabled)
        hot_ = pushed_ = false;
    update();
}

// A NoFocus policy is raised to ClickFocus and any other policy is kept before focus is requested.
void CControlUI::SetFocus() {
    setFocusPolicy(focusPolicy() == Qt::NoFocus ? Qt::ClickFocus : focusPolicy());
    setFocus(Qt::OtherFocusReason);
}

// True only when this exact widget is the window's focus widget, not one of its children; CEditUI
// overrides this because its inner field holds the focus.
bool CControlUI::IsFocused() const {
    QWidget* top = window();
    return top && top->focusWidget() == this;
}

// TextColorsChanged lets a subclass that draws text elsewhere, such as the edit's field, refresh
// its colours.
void CControlUI::SetTextColor(uint32_t argb) {
    textColor_ = argb;
    TextColorsChanged();
    update();
}

void CControlUI::SetDisabledTextColor(uint32_t argb) {
    disabledTextColor_ = argb;
    TextColorsChanged();
    update();
}

void CControlUI::SetBkColor(uint32_t argb) {
    bkColor_ = argb;
    update();
}

void CControlUI::SetBkImage(std::wstring_view image) {
    bkImage_ = QString::fromStdWString(std::wstring(image));
    update();
}

void CControlUI::SetForeImage(std::wstring_view image) {
    foreImage_ = QString::fromStdWString(std::wstring(image));
    update();
}

// The id is resolved through the manager at paint time; ManagerChanged lets subclasses re-read the
// font at once.
void CControlUI::SetFont(int id) {
    fontId_ = id;
    ManagerChanged();
    update();
}

void CControlUI::SetToolTip(std::wstring_view text) {
    setToolTip(QString::fromStdWString(std::wstring(text)));
}

// hasPos_ marks the geometry as explicit, so FillParent never overrides it afterwards.
void CControlUI::SetPos(const QRect& pos) {
    hasPos_ = true;
    setGeometry(pos);
}

// Keeps the current corner and width. For example, geometry 10,10 100x20 with SetFixedHeight(30)
// becomes 10,10 100x30, and the control now counts as positioned.
void CControlUI::SetFixedHeight(int height) {
    QRect r = geometry();
    r.setHeight(height);
    SetPos(r);
}

void CControlUI::SetFixedWidth(int width) {
    QRect r = geometry();
    r.setWidth(width);
    SetPos(r);
}

// Only controls never given a position stretch to the parent's whole rectangle.
void CControlUI::FillParent() {
    if (!hasPos_ && parentWidget())
        setGeometry(parentWidget()->rect());
}

// Dispatches one layout attribute by name, and names not listed are ignored. A colour that fails
// to parse becomes 0: a zero background is not filled and a zero text colour falls back to black.
// Any align value other than left or right centres, and cursor only understands "hand".
void CControlUI::SetAttribute(const QString& name, const QString& value) {
    const std::wstring wide = value.toStdWString();
    if (name == QLatin1String("name")) {
        SetName(wide);
    } else if (name == QLatin1String("pos")) {
        if (auto r = ParseRect(value))
            SetPos(*r);
    } else if (name == QLatin1String("visible")) {
        SetVisible(ParseBool(value));
    } else if (name == QLatin1String("enabled")) {
        SetEnabled(ParseBool(value));
    } else if (name == QLatin1String("text")) {
        SetText(wide);
    } else if (name == QLatin1String("font")) {
        SetFont(value.toInt());
    } else if (name == QLatin1String("textcolor")) {
        SetTextColor(ParseColor(value).value_or(0));
    } else if (name == QLatin1String("disabledtextcolor")) {
        SetDisabledTextColor(ParseColor(value).value_or(0));
    } else if (name == QLatin1String("bkcolor")) {
        SetBkColor(ParseColor(value).value_or(0));
    } else if (name == QLatin1String("bkimage")) {
        SetBkImage(wide);
    } else if (name == QLatin1String("foreimage")) {
        SetForeImage(wide);
    } else if (name == QLatin1String("align")) {
        hAlign_ = value == QLatin1String("left")    ? Qt::AlignLeft
                  : value == QLatin1String("right") ? Qt::AlignRight
                                                    : Qt::AlignHCenter;
    } else if (name == QLatin1String("valign")) {
        vAlign_ = value == QLatin1String("top")      ? Qt::AlignTop
                  : value == QLatin1String("bottom") ? Qt::AlignBottom
                                                     : Qt::AlignVCenter;
    } else if (name == QLatin1String("textpadding")) {
        textPadding_ = ParseMargins(value).value_or(QMargins());
    } else if (name == QLatin1String("tooltip")) {
        SetToolTip(wide);
    } else if (name == QLatin1String("tag")) {
        SetTag(value.toULongLong());
    } else if (name == QLatin1String("userdata")) {
        SetUserData(wide);
    } else if (name == QLatin1String("cursor")) {
        if (value == QLatin1String("hand"))
            setCursor(Qt::PointingHandCursor);
    } else if (name == QLatin1String("multiline")) {
        wrap_ = ParseBool(value);
    }
}

// The base control can only match itself: its own name gives this, any other name gives nullptr.
CControlUI* CControlUI::FindSubControl(std::wstring_view name) {
    return name_ == name ? this : nullptr;
}

bool CControlUI::Activate() {
    return IsEnabled() && IsVisible();
}

// Without a manager the notification is dropped.
void CControlUI::SendNotify(const std::wstring& type, platform::WParam wParam,
                            platform::LParam lParam) {
    if (manager_)
        manager_->SendNotify(this, type, wParam, lParam);
}

// ManagerChanged runs after the pointers change, so font lookups use the new manager.
void CControlUI::SetOwner(CPaintManagerUI* manager, CContainerUI* parent) {
    manager_ = manager;
    parent_ = parent;
    ManagerChanged();
}

// Each layer paints over the previous one, so text ends up on top of every image.
void CControlUI::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintBkColor(painter);
    PaintBkImage(painter);
    PaintStatusImage(painter);
    PaintForeImage(painter);
    PaintText(painter);
}

// The list owner learns which item is hovered; leaveEvent clears it with nullptr.
void CControlUI::enterEvent(QEnterEvent*) {
    hot_ = true;
    if (listOwner_)
        listOwner_->SetHotItem(this);
    update();
}

void CControlUI::leaveEvent(QEvent*) {
    hot_ = false;
    if (listOwner_)
        listOwner_->SetHotItem(nullptr);
    update();
}

// A left click on a list item goes to the list and stays accepted; every other press is ignored so
// it travels up to the parent.
void CControlUI::mousePressEvent(QMouseEvent* event) {
    if (listOwner_ && event->button() == Qt::LeftButton) {
        listOwner_->ItemClicked(this);
        return;
    }
    event->ignore(); // the parent (and finally the window's caption band) may take it
}

void CControlUI::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
}

// Only direct CControlUI children without their own position are stretched to the new size.
void CControlUI::resizeEvent(QResizeEvent*) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* control = dynamic_cast<CControlUI*>(child))
            control->FillParent();
}

// The list may replace the colour, for example for a hot or selected item. Nothing is filled when
// the alpha byte is zero: 0x00FFFFFF draws nothing, while 0xFFFFFFFF fills white.
void CControlUI::PaintBkColor(QPainter& painter) {
    uint32_t color = bkColor_;
    if (listOwner_)
        color = listOwner_->ItemBkColor(this, color);
    if (color >> 24)
        painter.fillRect(rect(), ToQColor(color));
}

void CControlUI::PaintBkImage(QPainter& painter) {
    DrawImage(painter, bkImage_, rect());
}

void CControlUI::PaintStatusImage(QPainter&) {}

void CControlUI::PaintForeImage(QPainter& painter) {
    DrawImage(painter, foreImage_, rect());
}

// The alpha byte is forced to FF, and wrap_ chooses between word wrapping and a single line.
void CControlUI::PaintText(QPainter& painter) {
    if (text_.empty())
        return;
    painter.setFont(ResolveFont());
    painter.setPen(ToQColor(CurrentTextColor() | 0xFF000000u));
    const int flags = AlignmentFlags() | (wrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    painter.drawText(TextRect(), flags, QString::fromStdWString(text_));
}

// Returns false when the image string does not parse or the skin has no such file. The pixmap is
// fetched at the larger of the device ratio and the transform's horizontal scale. A source
// rectangle in logical pixels is scaled to the pixmap: at ratio 2, source 10,0 20x20 copies pixels
// 20,0 40x40. An invalid source copies an empty rectangle, which Qt treats as the whole pixmap. A
// dest rectangle is relative to the control's corner.
bool CControlUI::DrawImage(QPainter& painter, const QString& image, const QRect& rect) const {
    const auto parsed = ParseImageString(image);
    if (!parsed)
        return false;
    // The scale from here to device pixels (a high-DPI screen, or rendering into a larger
    // pixmap).
    const qreal ratio = std::max(painter.device() ? painter.device()->devicePixelRatio() : 1.0,
                                 painter.deviceTransform().m11());
    QPixmap pixmap = CPaintManagerUI::Skin().Image(parsed->file, ratio);
    if (pixmap.isNull())
        return false;
    if (parsed->source) {
        const qreal scale = pixmap.devicePixelRatio();
        const QRect part = parsed->source->isValid()
                               ? QRect(QPointF(parsed->source->topLeft()).toPoint() * scale,
                                       parsed->source->size() * scale)
                               : QRect();
        pixmap = pixmap.copy(part);
        pixmap.setDevicePixelRatio(scale);
    }
    const QRect target = parsed->dest ? parsed->dest->translated(rect.topLeft()) : rect;
    if (parsed->corner.isNull()) {
        painter.drawPixmap(target, pixmap);
        return true;
    }
    // Corners wider than the image or the target would make the border drawing read outside
    // the pixmap: each side is clamped to what remains of its own rectangle.
    const QSize imageSize = pixmap.deviceIndependentSize().toSize();
    // Nine-patch drawing: the corner margins are clamped separately for the target and for the
    // image, since the two sizes can differ.
    qDrawBorderPixmap(&painter, target, ClampCorners(parsed->corner, target.size()), pixmap,
                      pixmap.rect(), ClampCorners(parsed->corner, imageSize), QTileRules());
    return true;
}

// Without a manager the default QFont is used.
QFont CControlUI::ResolveFont() const {
    return manager_ ? manager_->GetFont(fontId_) : QFont();
}

// Text is drawn opaque: the alpha byte of a text colour is ignored, as the skins expect (a
// dark-mode title of #26FFFFFF reads as white).
uint32_t CControlUI::CurrentTextColor() const {
    // The disabled colour applies only while disabled and when it is nonzero; otherwise a zero
    // text colour gives opaque black.
    if (!IsEnabled() && disabledTextColor_)
        return disabledTextColor_;
    return textColor_ ? textColor_ : 0xFF000000u;
}

// For example, a 100x30 control with padding 5,2,5,2 draws its text in 90x26 at 5,2.
QRect CControlUI::TextRect() const {
    return rect().marginsRemoved(textPadding_);
}

// Combines the horizontal flag from "align" with the vertical flag from "valign".
int CControlUI::AlignmentFlags() const {
    return hAlign_ | vAlign_;
}
