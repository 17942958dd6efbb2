// The native EDIT over the focused edit: set from the edit's model (text, selection, password
// character, limit, cue banner, read-only, colours), its keys offered to the core first, and
// every change it makes reported back to the core.
#include "platform/TextCodec.h"
#include "uilib/core/Container.h"
#include "uilib/core/Edit.h"
#include "uilib/core/Window.h"
#include "uilib/win32/GdiCanvas.h"
#include "uilib/win32/Win32Accessible.h"
#include "uilib/win32/Win32Window.h"

#include <commctrl.h>

namespace uilib::win32 {
namespace {

WNDPROC editDefault = nullptr; // the EDIT class's own procedure, the same for every field

std::wstring FieldText(HWND field) {
    const int length = GetWindowTextLengthW(field);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(field, text.data(), length + 1)));
    return text;
}

} // namespace

LRESULT CALLBACK Win32NativeWindow::FieldProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<Win32NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !editDefault)
        return editDefault ? CallWindowProcW(editDefault, hwnd, message, w, l)
                           : DefWindowProcW(hwnd, message, w, l);
    return self->FieldMessage(message, w, l);
}

LRESULT Win32NativeWindow::FieldMessage(UINT message, WPARAM w, LPARAM l) {
    HWND field = field_;
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
        // The window's handler and the core see the key before the field; what they take
        // never reaches it. The window (and the field) may have ended when Key returns.
        if (Key(message, w))
            return 0;
        return CallWindowProcW(editDefault, field, message, w, l);
    case WM_GETOBJECT:
        // The field is the edit to a screen reader (the system's focus event names the field).
        if (accessibility_ && fieldEdit_)
            if (const LRESULT answer = accessibility_->GetFieldObject(w, l, fieldEdit_))
                return answer;
        return CallWindowProcW(editDefault, field, message, w, l);
    case WM_GETDLGCODE:
        return CallWindowProcW(editDefault, field, message, w, l) | DLGC_WANTALLKEYS;
    case WM_LBUTTONUP:
    case WM_KEYUP:
    case WM_MOUSEMOVE: {
        // The selection moved by the mouse or keys the field handled itself.
        const LRESULT result = CallWindowProcW(editDefault, field, message, w, l);
        if (message != WM_MOUSEMOVE || (w & MK_LBUTTON))
            FieldEdited();
        return result;
    }
    default:
        return CallWindowProcW(editDefault, field, message, w, l);
    }
}

core::Argb Win32NativeWindow::FieldBackground() const {
    if (!fieldEdit_)
        return 0xFFFFFFFFu;
    if (const core::Argb native = fieldEdit_->GetNativeEditBkColor())
        return native;
    // A see-through edit takes the colour of what lies under it.
    for (const core::CControlUI* c = fieldEdit_; c; c = c->GetParent())
        if (const core::Argb bk = c->GetBkColor(); bk >> 24)
            return bk;
    return look_.bkColor ? look_.bkColor : 0xFFFFFFFFu;
}

HBRUSH Win32NativeWindow::FieldColors(HDC dc) {
    core::CPaintManagerUI* pm = Manager();
    if (!pm || pm->GetFocus() != fieldEdit_ || !fieldEdit_)
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const core::Argb text =
        fieldEdit_->IsEnabled() ? fieldEdit_->GetTextColor() : fieldEdit_->GetDisabledTextColor();
    const core::Argb background = FieldBackground();
    SetTextColor(dc, ToColorRef(text));
    SetBkColor(dc, ToColorRef(background));
    if (!fieldBrush_ || fieldBrushColor_ != background) {
        if (fieldBrush_)
            DeleteObject(fieldBrush_);
        fieldBrush_ = CreateSolidBrush(ToColorRef(background));
        fieldBrushColor_ = background;
    }
    return fieldBrush_;
}

void Win32NativeWindow::ShowEditField(core::CEditUI* edit) {
    if (!hwnd_ || !edit)
        return;
    if (!field_) {
        field_ =
            CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL | ES_LEFT, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
        if (!field_)
            return;
        SetWindowLongPtrW(field_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        const auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(field_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FieldProc)));
        if (!editDefault)
            editDefault = previous;
    }
    const bool another = fieldEdit_ != edit;
    fieldEdit_ = edit;
    const core::EditModel& model = edit->Model();
    syncing_ = true;
    LONG_PTR style = GetWindowLongPtrW(field_, GWL_STYLE) & ~LONG_PTR{ES_CENTER | ES_RIGHT};
    const unsigned flags = edit->GetTextStyle();
    if (flags & core::kAlignRight)
        style |= ES_RIGHT;
    else if (flags & core::kAlignHCenter)
        style |= ES_CENTER;
    SetWindowLongPtrW(field_, GWL_STYLE, style);
    SendMessageW(field_, WM_SETFONT, reinterpret_cast<WPARAM>(FieldFont()), FALSE);
    SendMessageW(field_, EM_SETPASSWORDCHAR,
                 model.IsPassword() ? core::EditModel::kPasswordChar : 0, 0);
    // The limit holds for typing and pasting alike (0: the system's own).
    SendMessageW(field_, EM_LIMITTEXT, model.MaxChars() > 0 ? model.MaxChars() : 0, 0);
    SendMessageW(field_, EM_SETREADONLY, model.IsReadOnly(), 0);
    // Shown while the field is empty, also with the focus (Common Controls 6).
    const std::wstring tip = edit->GetTipValue();
    SendMessageW(field_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(tip.c_str()));
    syncing_ = false;
    SyncEditField();
    ShowWindow(field_, SW_SHOW);
    if (GetFocus() != field_ && (GetActiveWindow() == hwnd_ || GetFocus() == hwnd_))
        ::SetFocus(field_);
    else if (GetFocus() == field_ && another)
        // The system's focus stays on the field, so the system says nothing of the other edit.
        NotifyWinEvent(EVENT_OBJECT_FOCUS, field_, OBJID_CLIENT, CHILDID_SELF);
    Invalidate(edit->GetRect());
}

HFONT Win32NativeWindow::FieldFont() {
    // The EDIT draws in one font: the CJK family when what it shows (the cue banner while it
    // is empty, else the text; a password's dots never) has CJK characters, the memory font
    // lacking their glyphs.
    const core::EditModel& model = fieldEdit_->Model();
    const std::wstring shown = model.Text().empty() ? fieldEdit_->GetTipValue()
                               : model.IsPassword() ? std::wstring()
                                                    : model.Text();
    return fieldFonts_.Get(fieldEdit_->GetFont(), shown);
}

void Win32NativeWindow::SyncEditField() {
    if (!field_ || !fieldEdit_)
        return;
    core::CPaintManagerUI* pm = Manager();
    if (!pm || pm->GetFocus() != fieldEdit_) {
        HideEditField();
        return;
    }
    const core::EditModel& model = fieldEdit_->Model();
    const RECT device = ToDevice(fieldEdit_->GetRect().Deflated(fieldEdit_->GetTextPadding()));
    const core::Rect box{device.left, device.top, device.right - device.left,
                         device.bottom - device.top};
    // Typing turns the cue banner into text and may bring CJK characters in or take them out.
    if (HFONT font = FieldFont();
        reinterpret_cast<HFONT>(SendMessageW(field_, WM_GETFONT, 0, 0)) != font)
        SendMessageW(field_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The EDIT draws its line at the top: it is as high as its font, centred in the box.
    HDC dc = GetDC(field_);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(field_, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(field_, dc);
    const int height = std::min<int>(box.height, metrics.tmHeight + 2);
    syncing_ = true;
    SetWindowPos(field_, nullptr, box.x, box.y + (box.height - height) / 2, box.width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (FieldText(field_) != model.Text())
        SetWindowTextW(field_, model.Text().c_str());
    DWORD start = 0, end = 0;
    SendMessageW(field_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    if (int(start) != model.SelStart() || int(end) != model.SelEnd() ||
        (!model.HasSelection() && int(end) != model.Caret())) {
        // The anchor first, the caret last: the caret stays at the end the model keeps it.
        const int anchor = model.Caret() == model.SelStart() ? model.SelEnd() : model.SelStart();
        SendMessageW(field_, EM_SETSEL, anchor, model.Caret());
    }
    syncing_ = false;
}

void Win32NativeWindow::HideEditField() {
    fieldEdit_ = nullptr;
    if (!field_ || !IsWindowVisible(field_))
        return;
    const bool hadFocus = GetFocus() == field_;
    ShowWindow(field_, SW_HIDE);
    if (hadFocus)
        ::SetFocus(hwnd_);
    // The edit paints its own text again; its box may be wider than the field was.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32NativeWindow::FieldEdited() {
    if (syncing_ || !field_ || !fieldEdit_)
        return;
    core::CPaintManagerUI* pm = Manager();
    if (!pm || pm->GetFocus() != fieldEdit_)
        return;
    DWORD start = 0, end = 0;
    SendMessageW(field_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    core::CEditUI* edit = fieldEdit_;
    const platform::WindowHandle handle = window_.GetHWND();
    const std::wstring text = FieldText(field_);
    const core::EditModel& model = edit->Model();
    if (text == model.Text() && int(start) == model.SelStart() && int(end) == model.SelEnd())
        return;
    edit->SetFromInput(text, int(start), int(end)); // may raise "textchanged"
    // The model may have refused part of it (the limit): the field shows what it kept.
    if (core::CWindowWnd::FromHandle(handle) && fieldEdit_ == edit)
        SyncEditField();
}

} // namespace uilib::win32
