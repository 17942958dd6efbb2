/*
 * Builds and runs a modal message popup with either a Cancel/Confirm pair or a single OK button.
 * ShowPopDailog creates the popup inside uilib::RunOnUiThread, centres it and blocks in ShowModal.
 * InitWindow then fills the texts, sizes the rows by whether a title is given, stacks them through
 * StackRows, resizes the window and applies the dark or light colours. Notify closes with 0 for
 * the cancel button and 1 for either confirm button, and ShowPopDailog returns what ShowModal
 * gives back. The object deletes itself in OnFinalMessage, so it must be heap-allocated and not
 * touched after ShowModal returns.
 */
#include "ui/CPopMSGDailog.h"

#include "shell/Language.h"
#include "ui/Palette.h"
#include "uilib/CButtonUI.h"
#include "uilib/UiThread.h"

namespace {
constexpr int kWidth = 420;
constexpr int kButtonRowHeight = 70;
} // namespace

CPopMSGDailog::CPopMSGDailog(std::wstring_view message, std::wstring_view title, int kind,
                             bool dark)
    : title_(title), message_(message), kind_(kind), dark_(dark) {}

void CPopMSGDailog::InitWindow() {
    CControlUI* background = m_pm.FindControl(L"main_bk");
    CControlUI* titleRow = m_pm.FindControl(L"popdlg");
    CControlUI* titleText = m_pm.FindControl(L"popdlg_tilte");
    CControlUI* messageRow = m_pm.FindControl(L"hor_popdlg_text");
    CControlUI* messageText = m_pm.FindControl(L"popdlg_msg");
    CControlUI* okCancelRow = m_pm.FindControl(L"okcancel");
    CControlUI* okRow = m_pm.FindControl(L"ok");
    auto* cancel = dynamic_cast<CButtonUI*>(m_pm.FindControl(L"btn_pop_canel"));
    auto* confirm = dynamic_cast<CButtonUI*>(m_pm.FindControl(L"btn_pop_ok"));
    auto* confirmOnly = dynamic_cast<CButtonUI*>(m_pm.FindControl(L"btn_pop_ok1"));
    // If any required control is missing, the method returns before setting any text, so the
    // window keeps its layout's size and colours. The title and message labels are optional and
    // are checked at each use.
    if (!background || !titleRow || !messageRow || !okCancelRow || !okRow || !cancel || !confirm ||
        !confirmOnly)
        return; // a broken layout: the popup shows what it has

    if (messageText)
        messageText->SetText(message_);

    // With a title the window is 60 + 150 + 70 = 280 px tall; without one it is 0 + 100 + 70 = 170
    // px. The width is always kWidth, 420.
    const bool titled = !title_.empty();
    const int titleHeight = titled ? 60 : 0;
    const int messageHeight = titled ? 150 : 100;
    if (titled && titleText)
        titleText->SetText(title_);
    titleRow->SetVisible(titled);
    titleRow->SetFixedHeight(titleHeight);
    messageRow->SetFixedHeight(messageHeight);
    // Runs after both heights are set, because the rows are positioned from these same heights.
    StackRows(titleHeight, messageHeight);
    MoveWindow(0, 0, kWidth, titleHeight + messageHeight + kButtonRowHeight);

    cancel->SetText(LookupText(L"Btn_Cancel"));
    confirm->SetText(LookupText(L"Btn_Confirm"));
    // Kind 1 is the one-button popup: the row holding btn_pop_ok1 replaces the Cancel/Confirm row.
    // Every other kind keeps both buttons.
    if (kind_ == 1) {
        okCancelRow->SetVisible(false);
        okRow->SetVisible(true);
        confirmOnly->SetText(LookupText(L"Btn_Ok"));
    }

    CButtonUI* confirmInUse = kind_ == 1 ? confirmOnly : confirm;
    background->SetBkColor(dark_ ? palette::kPopupDark : palette::kPanel);
    // The body and title colours are applied only when both labels exist.
    if (messageText && titleText)
        messageText->SetTextColor(dark_ ? palette::kBodyDark : palette::kBody);
    if (titleText && messageText)
        titleText->SetTextColor(dark_ ? palette::kTitleDark : palette::kTitle);
    // In dark mode the button in use gets normal and pushed images, and both confirm buttons get
    // the text colour. In light mode only its background image is set, and btn_pop_ok1 is coloured
    // only for kind 1.
    if (dark_) {
        cancel->SetBkImage(palette::kCancelImageDark);
        cancel->SetTextColor(palette::kCancelTextDark);
        confirmInUse->SetNormalImage(palette::kPrimaryImageDark);
        confirmInUse->SetPushedImage(palette::kPrimaryPushedImageDark);
        confirm->SetTextColor(palette::kPrimaryTextDark);
        confirmOnly->SetTextColor(palette::kPrimaryTextDark);
    } else {
        cancel->SetBkImage(palette::kCancelImage);
        cancel->SetTextColor(palette::kCancelText);
        confirmInUse->SetBkImage(palette::kPrimaryPlainImage);
        confirm->SetTextColor(palette::kPrimaryText);
        if (kind_ == 1)
            confirmOnly->SetTextColor(palette::kPrimaryText);
    }

    // The confirm button in use takes the focus, so that Enter confirms (the hidden
    // "btn_pop_ok" of a one-button popup could not take it).
    confirmInUse->SetFocus();
}

void CPopMSGDailog::StackRows(int titleHeight, int messageHeight) {
    // Rows are placed absolutely in the layout; keep them one below the other.
    CControlUI* titleRow = m_pm.FindControl(L"popdlg");
    // The layout's own pos (relative to the window), not where the row last ended up.
    const int top = titleRow->GetPos() ? titleRow->GetPos()->y : 0;
    CControlUI* messageRow = m_pm.FindControl(L"hor_popdlg_text");
    // A row that has no position yet gets a full-width rectangle; only its y and height are then
    // changed.
    UiRect r = messageRow->GetPos().value_or(UiRect{0, 0, kWidth, messageHeight});
    r.y = top + titleHeight;
    r.height = messageHeight;
    messageRow->SetPos(r);
    // Both button rows share the same y, since only one of them is visible.
    for (const wchar_t* name : {L"okcancel", L"ok"}) {
        CControlUI* row = m_pm.FindControl(name);
        UiRect rowPos = row->GetPos().value_or(UiRect{0, 0, kWidth, kButtonRowHeight});
        rowPos.y = top + titleHeight + messageHeight;
        rowPos.height = kButtonRowHeight;
        row->SetPos(rowPos);
    }
}

void CPopMSGDailog::Notify(TNotifyUI& msg) {
    // Only clicks are handled; clicks on any other named control leave the popup open.
    if (msg.type != L"click" || !msg.sender)
        return;
    const std::wstring name = msg.sender->GetName();
    if (name == L"btn_pop_canel")
        Close(0);
    else if (name == L"btn_pop_ok" || name == L"btn_pop_ok1")
        Close(1);
}

platform::LParam CPopMSGDailog::HandleCustomMessage(uint32_t, platform::WParam, platform::LParam,
                                                    bool& handled) {
    // Leaves every custom message to the default handling.
    handled = false;
    return 0;
}

void CPopMSGDailog::OnFinalMessage(platform::WindowHandle) {
    delete this;
}

int ShowPopDailog(platform::WindowHandle parent, int kind, std::wstring_view message, bool dark,
                  std::wstring_view title) {
    int result = 0;
    // The lambda captures by reference, so `result`, `message` and `title` must still be alive
    // when it runs.
    uilib::RunOnUiThread([&] {
        auto* popup = new CPopMSGDailog(message, title, kind, dark);
        popup->Create(parent, L"PopDailog", WS_POPUP, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
        popup->CenterWindow();
        result = popup->ShowModal(); // the popup deletes itself when it closes
    });
    return result;
}
