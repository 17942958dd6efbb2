#pragma once
// The colours (ARGB) and image strings of the program's two display modes, shared by the main
// window's pages and the message popup. A name says what the value is for; where the normal and
// the dark mode differ, the dark value carries "Dark".
#include <cstdint>

namespace palette {

// --- Texts ---------------------------------------------------------------------------------------
inline constexpr uint32_t kTitle = 0xFF002F2F;
inline constexpr uint32_t kTitleDark = 0x26FFFFFF;
inline constexpr uint32_t kBody = 0xFF002F2F;
inline constexpr uint32_t kBodyDark = 0xFFBABABA;
// Secondary texts (web address, release date).
inline constexpr uint32_t kGreyText = 0xFF999999;
inline constexpr uint32_t kGreyTextDark = 0xFF777777;
inline constexpr uint32_t kBlackText = 0xFF000000;
inline constexpr uint32_t kWhiteText = 0xFFFFFFFF;

// --- Surfaces ------------------------------------------------------------------------------------
inline constexpr uint32_t kWindow = 0xFFFAFAFA;
inline constexpr uint32_t kWindowDark = 0xFF121212;
inline constexpr uint32_t kTitleBar = 0xFFFFFFFF;
inline constexpr uint32_t kTitleBarDark = 0xFF1E1E1E;
// The whole window behind the wait animation.
inline constexpr uint32_t kWaitWindow = 0xFFFBFBFB;
inline constexpr uint32_t kWaitWindowDark = 0xFF33332B;
// Panels that hold fields and lists, the fields themselves and list items.
inline constexpr uint32_t kPanel = 0xFFFFFFFF;
inline constexpr uint32_t kPanelDark = 0xFF2A2A2A;
inline constexpr uint32_t kReadingPanelDark = 0xFF404041;
inline constexpr uint32_t kPopupDark = 0xFF484848;
// The rule under a field.
inline constexpr uint32_t kFieldLine = 0xFFDBDEE2;
inline constexpr uint32_t kFieldLineDark = 0xFF7B7B7B;
// Text in the fields.
inline constexpr uint32_t kFieldText = 0xFF000000;
inline constexpr uint32_t kFieldTextDark = 0xFFFFFFFF;

// --- Buttons -------------------------------------------------------------------------------------
// Primary (confirm, start, register...): light in normal mode, outlined in dark mode.
inline constexpr const wchar_t* kPrimaryImage = L"file='btn_unlock.png' corner='20,20,20,20'";
inline constexpr const wchar_t* kPrimaryPushedImage =
    L"file='btn_unlock_push.png' corner='20,20,20,20'";
inline constexpr const wchar_t* kPrimaryPlainImage = L"btn_unlock.png";
inline constexpr const wchar_t* kPrimaryPlainPushedImage = L"btn_unlock_push.png";
inline constexpr const wchar_t* kPrimaryImageDark =
    L"file='btnSave_black.png' corner='20,20,20,20'";
inline constexpr const wchar_t* kPrimaryPushedImageDark =
    L"file='btnSave_black_push.png' corner='20,20,20,20'";
inline constexpr uint32_t kPrimaryText = 0xFFFFFFFF;
inline constexpr uint32_t kPrimaryTextDark = 0xFFBEBEBE;
// A confirm button waiting for valid input.
inline constexpr const wchar_t* kDisabledImage = L"file='btn_Enable.png' corner='20,20,20,20'";
inline constexpr const wchar_t* kDisabledImageDark =
    L"file='btnSaveDisable_black.png' corner='20,20,20,20'";
inline constexpr uint32_t kDisabledTextDark = 0xFFBABABA;
// Cancel and other secondary buttons.
inline constexpr const wchar_t* kCancelImage = L"btn_warning.png";
inline constexpr const wchar_t* kCancelImageDark =
    L"file='btncancel_black.png' corner='20,20,20,20'";
inline constexpr const wchar_t* kAddMoreImage = L"addmore.png";
inline constexpr uint32_t kCancelText = 0xFF000000;
inline constexpr uint32_t kCancelTextDark = 0xFFBEBEBE;
// The small "Edit" buttons of the security settings.
inline constexpr const wchar_t* kEditImage = L"file='btnEdit_white.png' corner='15,15,15,15'";
inline constexpr const wchar_t* kEditImageDark = L"file='btnEdit_black.png' corner='15,15,15,15'";
inline constexpr const wchar_t* kEditPushedImageDark =
    L"file='btnEdit_black_push.png' corner='15,15,15,15'";
// Switches.
inline constexpr const wchar_t* kSwitchOn = L"option_open.png";
inline constexpr const wchar_t* kSwitchOnDark = L"option_open_black.png";
inline constexpr const wchar_t* kSwitchOff = L"option_close.png";
inline constexpr const wchar_t* kSwitchOffDark = L"option_close_black.png";
// The show/hide toggles of password fields: "show" while masked, "hide" while selected.
inline constexpr const wchar_t* kShowPassword = L"btn_showpasswd.png";
inline constexpr const wchar_t* kShowPasswordDark = L"btn_showpasswd_black.png";
inline constexpr const wchar_t* kHidePassword = L"btn_hidepasswd.png";
inline constexpr const wchar_t* kHidePasswordDark = L"btn_hidepasswd_black.png";

// --- Page furniture ------------------------------------------------------------------------------
inline constexpr const wchar_t* kBack = L"back.png";
inline constexpr const wchar_t* kBackDark = L"back_black.png";
inline constexpr const wchar_t* kDot = L"managedot.png";
inline constexpr const wchar_t* kDotDark = L"managedot_black.png";

// --- The home page's capacity --------------------------------------------------------------------
// "UsedSize" (the free figure) in both modes, and once the volume is nearly full (the normal mode
// then takes its own, lighter warning colour).
inline constexpr uint32_t kCapacityFree = 0xFF00BFB2;
inline constexpr uint32_t kNearlyFull = 0xFFCF6679;
inline constexpr uint32_t kNearlyFullNormal = 0xFFF46B82;
// The bar once the volume is nearly full: the background in the normal mode only, the fill in
// both.
inline constexpr const wchar_t* kNearlyFullBarBackground =
    L"file='progress_bk_full.png' corner='10,0,0,0'";
inline constexpr const wchar_t* kNearlyFullBarFill = L"file='progress_full.png' corner='10,0,10,0'";

} // namespace palette
