/*
 * A label that hosts a QLineEdit child for text entry. The field holds the text in place of the
 * label's own text and draws it itself. ApplyPalette copies the label's text colour, placeholder
 * colour, background, font and enabled state onto the field, and it runs again whenever any of
 * these, or the manager, changes. User edits send "textchanged", and the field losing focus sends
 * "killfocus" through an event filter. On resize, and when the padding changes, the field is
 * placed in the padded text rectangle.
 */
#include "uilib/CEditUI.h"

#include "uilib/CPaintManagerUI.h"
#include "uilib/LayoutValues.h"

#include <QEvent>
#include <QLineEdit>

using uilib::ToQColor;

// The focus proxy makes focusing this control focus the field. textEdited fires only for user
// edits, not for SetText, so only typing sends "textchanged".
CEditUI::CEditUI() : edit_(new QLineEdit(this)) {
    hAlign_ = Qt::AlignLeft;
    edit_->setFrame(false);
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this] { SendNotify(L"textchanged"); });
    ApplyPalette();
}

// Reads the field, not the label's stored text.
std::wstring CEditUI::GetText() const {
    return edit_->text().toStdWString();
}

void CEditUI::SetText(std::wstring_view text) {
    edit_->setText(QString::fromStdWString(std::wstring(text)));
}

void CEditUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    ApplyPalette();
}

void CEditUI::SetFocus() {
    edit_->setFocus(Qt::OtherFocusReason);
}

bool CEditUI::IsFocused() const {
    QWidget* top = window();
    return top && top->focusWidget() == edit_;
}

void CEditUI::SetPasswordMode(bool password) {
    edit_->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

bool CEditUI::IsPasswordMode() const {
    return edit_->echoMode() == QLineEdit::Password;
}

// Zero or a negative count means 32767.
void CEditUI::SetMaxChar(int maxChars) {
    edit_->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

int CEditUI::GetMaxChar() const {
    return edit_->maxLength();
}

void CEditUI::SetTipValue(std::wstring_view tip) {
    edit_->setPlaceholderText(QString::fromStdWString(std::wstring(tip)));
}

std::wstring CEditUI::GetTipValue() const {
    return edit_->placeholderText().toStdWString();
}

void CEditUI::SetTipValueColor(uint32_t argb) {
    tipColor_ = argb;
    ApplyPalette();
}

void CEditUI::SetNativeEditBkColor(uint32_t argb) {
    nativeBkColor_ = argb;
    ApplyPalette();
}

// A negative end means the end of the text, and the length is end - start: SetSel(2, -1) on
// "hello" selects "llo".
void CEditUI::SetSel(int start, int end) {
    if (end < 0)
        end = edit_->text().size();
    edit_->setSelection(start, end - start);
}

void CEditUI::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
}

// Edit-only attributes are handled here. Every other attribute goes to the label first, and then
// the field is re-synced for the ones that change its colours, font, alignment or geometry. An
// unparsable tipvaluecolor keeps the current colour.
void CEditUI::SetAttribute(const QString& name, const QString& value) {
    if (name == QLatin1String("password")) {
        SetPasswordMode(uilib::ParseBool(value));
    } else if (name == QLatin1String("tipvalue")) {
        SetTipValue(value.toStdWString());
    } else if (name == QLatin1String("tipvaluecolor")) {
        SetTipValueColor(uilib::ParseColor(value).value_or(tipColor_));
    } else if (name == QLatin1String("maxchar")) {
        SetMaxChar(value.toInt());
    } else if (name == QLatin1String("nativebkcolor")) {
        SetNativeEditBkColor(uilib::ParseColor(value).value_or(0));
    } else if (name == QLatin1String("readonly")) {
        SetReadOnly(uilib::ParseBool(value));
    } else {
        CLabelUI::SetAttribute(name, value);
        if (name == QLatin1String("textcolor") || name == QLatin1String("disabledtextcolor") ||
            name == QLatin1String("font"))
            ApplyPalette();
        if (name == QLatin1String("align"))
            edit_->setAlignment(Qt::Alignment(hAlign_) | Qt::AlignVCenter);
        if (name == QLatin1String("textpadding"))
            edit_->setGeometry(TextRect());
    }
}

void CEditUI::resizeEvent(QResizeEvent* event) {
    CLabelUI::resizeEvent(event);
    // Keeps the field inside the padded text rectangle whenever the control changes size.
    edit_->setGeometry(TextRect());
}

// Left empty so the label does not draw the same text under the field.
void CEditUI::PaintText(QPainter&) {
    // The editing field paints its own text.
}

bool CEditUI::eventFilter(QObject* watched, QEvent* event) {
    // Sends "killfocus", then passes the event on unchanged, so the field still handles it.
    if (watched == edit_ && event->type() == QEvent::FocusOut)
        SendNotify(L"killfocus");
    return CLabelUI::eventFilter(watched, event);
}

void CEditUI::ManagerChanged() {
    ApplyPalette();
}

void CEditUI::TextColorsChanged() {
    ApplyPalette();
}

// The normal and disabled groups get the same colours, because CurrentTextColor already picks the
// disabled colour and Qt's default greying would otherwise apply. With no native background colour
// the base is transparent and auto-fill is off, so the label's background shows through.
void CEditUI::ApplyPalette() {
    QPalette palette = edit_->palette();
    const QColor text = ToQColor(CurrentTextColor() | 0xFF000000u);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Disabled, QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, ToQColor(tipColor_));
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, ToQColor(tipColor_));
    const QColor base = nativeBkColor_ ? ToQColor(nativeBkColor_) : QColor(Qt::transparent);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    edit_->setPalette(palette);
    edit_->setAutoFillBackground(nativeBkColor_ != 0);
    edit_->setFont(ResolveFont());
    edit_->setEnabled(IsEnabled());
}
