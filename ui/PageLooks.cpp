/*
 * Describes, page by page, how the window's controls look and start out, and applies those
 * descriptions through a paint manager. Each row names a control by its layout name and may carry
 * a text key, a style holding a normal and a dark look, a placeholder key, an action for page
 * entry, a flag that lets the control be absent, and a group number. kPages lists the row tables
 * in page-id order, so LooksOfPage turns a page id into its rows, while TitleBarLooks gives the
 * rows of the window frame. ApplyLooks finds each row's control and sets its state, texts and look
 * for the chosen mode; HasControlsOf tells whether a layout holds every control a table requires.
 */
#include "ui/PageLooks.h"

#include "shell/Language.h"
#include "ui/PageIds.h"
#include "ui/Palette.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"
#include "uilib/CListUI.h"
#include "uilib/COptionUI.h"
#include "uilib/CPaintManagerUI.h"

#include <array>
#include <vector>

namespace {

using namespace palette;

// A null key makes ApplyLooks leave the control's text or placeholder untouched, so rows using it
// keep whatever text the layout or other code gave them.
constexpr const wchar_t* kNoText = nullptr;
// Marks a row whose control the layout may lack, so HasControlsOf does not fail over it.
// ApplyLooks skips any missing control whether or not its row is marked.
constexpr bool kWhenPresent = true;

// --- Styles shared by many rows --------------------------------------------------------------

constexpr Style kNoStyle{};
// Every look field is optional, and ApplyLook writes only the fields a look sets. A style should
// therefore set in its normal look each field its dark look sets; otherwise a switch back from
// dark keeps the dark value.
constexpr Style kTitleStyle{{.textColor = kTitle}, {.textColor = kTitleDark}};
constexpr Style kBodyStyle{{.textColor = kBody}, {.textColor = kBodyDark}};
// Notes and field names: body text that fades in the dark mode.
constexpr Style kFaintStyle{{.textColor = kBody}, {.textColor = kTitleDark}};
// Grey text in the normal mode; the dark mode reuses the dark body colour rather than a grey of
// its own.
constexpr Style kGreyStyle{{.textColor = kGreyText}, {.textColor = kBodyDark}};
// Back arrows change only the button's normal image, which ApplyLook writes only when the control
// is a CButtonUI.
constexpr Style kBackStyle{{.normalImage = kBack}, {.normalImage = kBackDark}};
// Bullet dots are drawn as background images, which ApplyLook sets on any kind of control.
constexpr Style kDotStyle{{.bkImage = kDot}, {.bkImage = kDotDark}};
// The light pushed image comes back in the normal mode; the dark one would stay otherwise.
constexpr Style kPrimaryStyle{
    {.textColor = kPrimaryText, .normalImage = kPrimaryImage, .pushedImage = kPrimaryPushedImage},
    {.textColor = kPrimaryTextDark,
     .normalImage = kPrimaryImageDark,
     .pushedImage = kPrimaryPushedImageDark}};
// A primary button that sets no text colour of its own.
constexpr Style kPrimaryImagesStyle{
    {.normalImage = kPrimaryImage, .pushedImage = kPrimaryPushedImage},
    {.normalImage = kPrimaryImageDark, .pushedImage = kPrimaryPushedImageDark}};
// Differs from kPrimaryImagesStyle only in the normal mode's images; the two dark looks are
// identical.
constexpr Style kPrimaryPlainImagesStyle{
    {.normalImage = kPrimaryPlainImage, .pushedImage = kPrimaryPlainPushedImage},
    {.normalImage = kPrimaryImageDark, .pushedImage = kPrimaryPushedImageDark}};
// Sets no pushed image in either mode, so a cancel button keeps whatever pushed image its layout
// or an earlier look gave it.
constexpr Style kCancelStyle{{.textColor = kCancelText, .normalImage = kCancelImage},
                             {.textColor = kCancelTextDark, .normalImage = kCancelImageDark}};
// The confirm button of a password page, disabled until the field holds a valid password.
constexpr Style ConfirmStyle(const wchar_t* normalImage, const wchar_t* pushedImage,
                             uint32_t disabledTextDark = kPrimaryTextDark) {
    // Only the normal look depends on the image arguments: the dark look always uses the dark
    // primary images, and its disabled text colour is the one argument that reaches it. In the
    // normal mode the disabled text keeps the enabled text colour.
    return {{.textColor = kPrimaryText,
             .disabledTextColor = kPrimaryText,
             .normalImage = normalImage,
             .pushedImage = pushedImage,
             .disabledImage = kDisabledImage},
            {.textColor = kPrimaryTextDark,
             .disabledTextColor = disabledTextDark,
             .normalImage = kPrimaryImageDark,
             .pushedImage = kPrimaryPushedImageDark,
             .disabledImage = kDisabledImageDark}};
}
// The three confirm styles differ only in the normal images passed in. For example,
// kConfirmPlainStyle takes the plain normal image but keeps the ordinary pushed image, while
// kConfirmPlainPushStyle takes both plain images.
constexpr Style kConfirmStyle = ConfirmStyle(kPrimaryImage, kPrimaryPushedImage);
constexpr Style kConfirmPlainStyle = ConfirmStyle(kPrimaryPlainImage, kPrimaryPushedImage);
constexpr Style kConfirmPlainPushStyle = ConfirmStyle(kPrimaryPlainImage, kPrimaryPlainPushedImage);
// Edit fields: nativeEditBkColor is applied only when the control is a CEditUI, and it gets the
// same panel colour as the control's background.
constexpr Style kFieldStyle{
    {.textColor = kFieldText, .bkColor = kPanel, .nativeEditBkColor = kPanel},
    {.textColor = kFieldTextDark, .bkColor = kPanelDark, .nativeEditBkColor = kPanelDark}};
// Show-password toggles: selectedImage is applied only to a COptionUI, so the hide image is tied
// to the option's selected state.
constexpr Style kToggleStyle{
    {.normalImage = kShowPassword, .selectedImage = kHidePassword},
    {.normalImage = kShowPasswordDark, .selectedImage = kHidePasswordDark}};
// The underlines under the fields, coloured through their background.
constexpr Style kLineStyle{{.bkColor = kFieldLine}, {.bkColor = kFieldLineDark}};
// The white panel under a page's fields; the dark images may be missing from a skin, and then
// the flat colour shows.
constexpr Style PanelStyle(const wchar_t* image, const wchar_t* darkImage) {
    return {{.bkColor = kPanel, .bkImage = image}, {.bkColor = kPanelDark, .bkImage = darkImage}};
}
// A background image per mode and nothing else, used for logos and pictures.
constexpr Style Picture(const wchar_t* image, const wchar_t* darkImage) {
    return {{.bkImage = image}, {.bkImage = darkImage}};
}
// The edit buttons of the security settings (their images follow the fingerprint switch).
constexpr Style kEditButtonStyle{
    {.textColor = kWhiteText, .pushedImage = L""},
    {.textColor = kPrimaryTextDark, .pushedImage = kEditPushedImageDark}};

// --- The pages -------------------------------------------------------------------------------

constexpr ControlLook kDisconnected[] = {
    {ControlName(L"disconnected_text"), TextKey(L"Other_DisConnect_Content"), kBodyStyle},
    {ControlName(L"disconnected_title"), TextKey(L"Other_DisConnect_Title"), kTitleStyle},
    {ControlName(L"disconnected_logo"), kNoText,
     Picture(L"disconnected.png", L"disconnected_black.png")},
};

// The progress bar gets both a background and a fore image. The corner attributes inside the
// strings go to SetBkImage and SetForeImage unchanged.
constexpr ControlLook kHome[] = {
    {ControlName(L"DeviceName"), TextKey(L"Home_ProductName"), kTitleStyle},
    {ControlName(L"Btn_Encrypt"), TextKey(L"Home_Btn_Setting"), kPrimaryStyle},
    // Placeholders until the capacity refresh writes the figures; UsedSize's colour is its own.
    {ControlName(L"TotalSize"), TextKey(L"Home_CapacityUsed"), kBodyStyle},
    {ControlName(L"UsedSize"), TextKey(L"Home_CapacityFree")},
    {ControlName(L"slider_operator_size"),
     kNoText,
     {{.bkImage = L"file='progress_bk.png' corner='10,0,10,0'",
       .foreImage = L"file='progress_fk1.png' corner='10,0,0,0'"},
      {.bkImage = L"file='progress_bk_black.png' corner='10,0,10,0'",
       .foreImage = L"file='progress_fk1_black.png' corner='10,0,0,0'"}}},
};

// Group 1 holds the three fingerprint rows and group 2 the back arrow and the dot. The two
// switches are not listed; UpdateSecurityOptions sets their images. In kEditButtonStyle the normal
// look's pushed image is a non-null pointer, so ApplyLook calls SetPushedImage with it instead of
// keeping the dark pushed image.
constexpr ControlLook kSecurityOn[] = {
    {ControlName(L"Manager_Locked_Title"), TextKey(L"Setting_Title_Enable"), kTitleStyle},
    {ControlName(L"Manager_Locked_note"), TextKey(L"Other_Notice"), kTitleStyle},
    {ControlName(L"Manager_Locked_TipText"), TextKey(L"Setting_Note_Content_Enable"), kBodyStyle},
    {ControlName(L"Manager_safe_mode"), TextKey(L"Setting_Btn_SecurityMode"), kBodyStyle},
    {ControlName(L"Manage_change_pwd"), TextKey(L"Setting_Btn_ChangePwd"), kBodyStyle},
    {ControlName(L"btn_manager_changePwd"), TextKey(L"Setting_Btn_Edit"), kEditButtonStyle},
    {ControlName(L"btn_manage_fp"), TextKey(L"Setting_Btn_Edit"), kEditButtonStyle, kNoText,
     OnEntry::Nothing, false, 1},
    {ControlName(L"Manage_fp"), TextKey(L"Setting_Btn_ManageFp"), kBodyStyle, kNoText,
     OnEntry::Nothing, false, 1},
    {ControlName(L"Manager_Fp_mode"), TextKey(L"Setting_Btn_FpUnlock"), kBodyStyle, kNoText,
     OnEntry::Nothing, false, 1},
    {ControlName(L"manageback_Setting_btn"), kNoText, kBackStyle, kNoText, OnEntry::Nothing, false,
     2},
    {ControlName(L"Manager_Lockeddot_note"), kNoText, kDotStyle, kNoText, OnEntry::Nothing, false,
     2},
    {ControlName(L"Manager_Locked_logo"), kNoText, Picture(L"manager.png", L"manager_black.png")},
};

// The list's selected and hot item colours both receive the panel colour of the mode.
constexpr ControlLook kFpList[] = {
    {ControlName(L"btn_AddFP"), TextKey(L"Fp_List_BtnAddFp"), kPrimaryStyle},
    {ControlName(L"manageFP_Tip1"), TextKey(L"Fp_List_Title"), kTitleStyle},
    {ControlName(L"manageFP_Tip2"), TextKey(L"Fp_List_SubTitle"), kBodyStyle},
    {ControlName(L"btn_manageFP_back"), kNoText, kBackStyle},
    {ControlName(L"manageFP_lable"), kNoText,
     PanelStyle(L"bk_manageFP.png", L"bk_manageFP_black1.png")},
    {ControlName(L"list_zhiwen"),
     kNoText,
     {{.listItemBkColor = kPanel}, {.listItemBkColor = kPanelDark}}},
};

// The confirm button's style sets only images, so its text colour is whatever the layout gives it.
constexpr ControlLook kFormatWarning[] = {
    {ControlName(L"warning_title"), TextKey(L"Format_Title"), kTitleStyle},
    {ControlName(L"warning_tip"), TextKey(L"Format_Content1"), kBodyStyle},
    {ControlName(L"warning_text"), TextKey(L"Format_Content2"), kFaintStyle},
    {ControlName(L"warning_back_btn"), TextKey(L"Btn_Cancel"), kCancelStyle},
    {ControlName(L"warning_btn"), TextKey(L"Btn_Confirm"), kPrimaryPlainImagesStyle},
    {ControlName(L"Warning_logo"), kNoText, Picture(L"warnning.png", L"warnning_black.png")},
};

// On entry the field is emptied, the toggle unselected, the unlock button disabled, the
// forgotten-password button enabled and both tips hidden. No row is marked optional, so
// HasControlsOf fails unless the layout has all ten controls.
constexpr ControlLook kPwdUnlock[] = {
    // The texts of this page are set by ShowUnlockPage: they depend on which texts exist.
    {ControlName(L"Unlock_Tip1"), kNoText, kTitleStyle},
    {ControlName(L"Unlock_Tip2"), kNoText, kBodyStyle},
    {ControlName(L"Locked_lable"), kNoText, PanelStyle(L"unlock_bk.png", L"unlock_bk_black1.png")},
    {ControlName(L"login_edit"), kNoText, kFieldStyle, kNoText, OnEntry::Empty},
    {ControlName(L"btn_showpasswd"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"login_btn"), kNoText, kConfirmStyle, kNoText, OnEntry::Disable},
    {ControlName(L"lost_passwd_btn"), kNoText, kNoStyle, kNoText, OnEntry::Enable},
    {ControlName(L"login_line"), kNoText, kLineStyle},
    {ControlName(L"login_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
    {ControlName(L"login_tip1"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
};

// forgetpwd_1 carries only an entry action: it is made visible each time ApplyLooks runs on this
// table.
constexpr ControlLook kForgetPwd[] = {
    {ControlName(L"forget_Title"), TextKey(L"Forget_Title"), kTitleStyle},
    {ControlName(L"forgetpwd_tip1"), TextKey(L"Forget_Note1"), kBodyStyle},
    {ControlName(L"forgetpwd_tip2"), TextKey(L"Forget_Note2"), kBodyStyle},
    {ControlName(L"forgetpwd_tip3"), TextKey(L"Forget_Note3"), kBodyStyle},
    {ControlName(L"Lock_text_DOWN"), TextKey(L"Forget_Content"), kFaintStyle},
    {ControlName(L"formatting_btn"), TextKey(L"Btn_Confirm"), kPrimaryImagesStyle},
    {ControlName(L"back_Main_btn"), kNoText, kBackStyle},
    {ControlName(L"Forget_logo"), kNoText, Picture(L"forget.png", L"forget_black.png")},
    {ControlName(L"forgetpwd_dot_note1"), kNoText, kDotStyle},
    {ControlName(L"forgetpwd_dot_note2"), kNoText, kDotStyle},
    {ControlName(L"forgetpwd_dot_note3"), kNoText, kDotStyle},
    {ControlName(L"forgetpwd_1"), kNoText, kNoStyle, kNoText, OnEntry::Show},
};

// The field's prompt comes from its placeholder key; the error tip is the only control this page
// may lack.
constexpr ControlLook kCheckPwd[] = {
    {ControlName(L"Check_Tip1"), TextKey(L"Pwd_Check_Title"), kTitleStyle},
    {ControlName(L"Check_edit"), kNoText, kFieldStyle, TextKey(L"Pwd_Placeholder_Pwd"),
     OnEntry::Empty},
    {ControlName(L"btn_Checkcancel"), TextKey(L"Btn_Cancel"), kCancelStyle},
    {ControlName(L"btn_Checkconfirm"), TextKey(L"Btn_Confirm"), kConfirmPlainStyle, kNoText,
     OnEntry::Disable},
    {ControlName(L"btn_showCheckpasswd"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"Check_lable"), kNoText, PanelStyle(L"bk_check.png", L"bk_check_black1.png")},
    {ControlName(L"Check_line"), kNoText, kLineStyle},
    {ControlName(L"Check_Errortip"), kNoText, kNoStyle, kNoText, OnEntry::Hide, kWhenPresent},
};

// Websit_text and Message_US have no text key, so ApplyLooks colours them but leaves their text as
// it finds it. The back arrow is the one optional row.
constexpr ControlLook kAbout[] = {
    {ControlName(L"About_tilte"), TextKey(L"About_Title"), kTitleStyle},
    {ControlName(L"Websit"), TextKey(L"About_WebSite"), kFaintStyle},
    {ControlName(L"Email"), TextKey(L"About_Email"), kFaintStyle},
    {ControlName(L"Websit_text"), kNoText, kGreyStyle},
    {ControlName(L"Message_US"), kNoText, kGreyStyle},
    {ControlName(L"Websit_btn"), TextKey(L"About_Btn_Visit"), kPrimaryStyle},
    {ControlName(L"Message_btn_US"), TextKey(L"About_Btn_Copy"), kPrimaryStyle},
    {ControlName(L"Message_btn_CA"), TextKey(L"About_Btn_Copy"), kPrimaryStyle},
    {ControlName(L"aboutback_Setting_btn"), kNoText, kBackStyle, kNoText, OnEntry::Nothing,
     kWhenPresent},
};

// Every row here is required by HasControlsOf, and no row has an entry action.
constexpr ControlLook kWarranty[] = {
    {ControlName(L"Warranty"), TextKey(L"Warranty_Title"), kTitleStyle},
    {ControlName(L"Warranty_text1"), TextKey(L"Warranty_Content1"), kBodyStyle},
    {ControlName(L"Warranty_text2"), TextKey(L"Warranty_Content2"), kBodyStyle},
    {ControlName(L"Warranty_text3"), TextKey(L"Warranty_Content3"), kBodyStyle},
    {ControlName(L"Register_btn"), TextKey(L"Warranty_Register"), kPrimaryStyle},
    {ControlName(L"warranty_logo"), kNoText, Picture(L"warranty.png", L"warranty_black.png")},
    {ControlName(L"warrantyback_Setting_btn"), kNoText, kBackStyle},
    {ControlName(L"warranty_dot_note1"), kNoText, kDotStyle},
    {ControlName(L"warranty_dot_note2"), kNoText, kDotStyle},
    {ControlName(L"warranty_dot_note3"), kNoText, kDotStyle},
};

// Btn_Download reuses the normal look of kPrimaryStyle and differs from its dark look only in the
// text colour. No entry action touches its visibility; the download methods show and hide it.
constexpr ControlLook kVersion[] = {
    // The texts of "Version", "Version_text" and "Release_Date" depend on the update check.
    {ControlName(L"Version"), kNoText, kTitleStyle},
    {ControlName(L"Version_text"), kNoText, kBodyStyle},
    {ControlName(L"Release_Date"),
     kNoText,
     {{.textColor = kGreyText}, {.textColor = kGreyTextDark}}},
    {ControlName(L"Date_text"), kNoText, kBodyStyle, kNoText, OnEntry::Nothing, kWhenPresent},
    {ControlName(L"Btn_Download"),
     TextKey(L"Version_Download"),
     {kPrimaryStyle.normal,
      {.textColor = kBodyDark,
       .normalImage = kPrimaryImageDark,
       .pushedImage = kPrimaryPushedImageDark}}},
    {ControlName(L"Version_logo"), kNoText, Picture(L"load.png", L"load_black.png")},
    {ControlName(L"back_Setting_btn"), kNoText, kBackStyle},
    {ControlName(L"version_dot_note1"), kNoText, kDotStyle},
};

// The same control is also listed in kTitleBarRows with the window colours, so whichever table
// ApplyLooks runs on last decides its colour.
constexpr ControlLook kWait[] = {
    // Replaces the window's background of every other page.
    {ControlName(L"backgrund"), kNoText, {{.bkColor = kWaitWindow}, {.bkColor = kWaitWindowDark}}},
};

// In the dark mode the panel takes its own reading colour rather than kPanelDark, and the text
// turns white.
constexpr ControlLook kMoreInfo[] = {
    {ControlName(L"main_back"), kNoText, {{.bkColor = kPanel}, {.bkColor = kReadingPanelDark}}},
    // Its text is the layout's own.
    {ControlName(L"moreInfo_edit"), kNoText, {{.textColor = kBody}, {.textColor = kWhiteText}}},
    // Without it the dark arrow would stay on the dark window.
    {ControlName(L"moreInfo_back_btn"), kNoText, kBackStyle},
};

// OpenSecuritySettings shows this page when the drive reports no password, and its switch is drawn
// off in both modes.
constexpr ControlLook kSecurityOff[] = {
    {ControlName(L"Manager_Title"), TextKey(L"Setting_Title_Disable"), kTitleStyle},
    {ControlName(L"Manager_TipText"), TextKey(L"Setting_ClickToEnable"), kBodyStyle},
    {ControlName(L"Manager_note"), TextKey(L"Other_Note"), kFaintStyle},
    {ControlName(L"Manager_Text"), TextKey(L"Setting_Note_Content_Disable"), kBodyStyle},
    {ControlName(L"Manager_mode"), TextKey(L"Setting_Btn_SecurityMode"), kFaintStyle},
    {ControlName(L"Btn_manage_setPwd"),
     kNoText,
     {{.normalImage = kSwitchOff}, {.normalImage = kSwitchOffDark}}},
    {ControlName(L"manageback_btn"), kNoText, kBackStyle},
    {ControlName(L"Manager_dot_note"), kNoText, kDotStyle},
    {ControlName(L"Manager_logo"), kNoText, Picture(L"manager.png", L"manager_black.png")},
};

// Only the back arrow may be missing from the layout; the start button uses the full primary
// style.
constexpr ControlLook kAddFpStart[] = {
    {ControlName(L"AddFp_Title"), TextKey(L"Fp_SetUp_Title"), kTitleStyle},
    {ControlName(L"AddFp_TipText"), TextKey(L"Fp_SetUp_SubTitle"), kBodyStyle},
    {ControlName(L"AddFp_note"), TextKey(L"Other_Note"), kFaintStyle},
    {ControlName(L"AddFp_Text"), TextKey(L"Fp_SetUp_StartNote"), kBodyStyle},
    {ControlName(L"btn_startAddFP"), TextKey(L"Fp_SetUp_BtnStart"), kPrimaryStyle},
    {ControlName(L"AddFp_logo"), kNoText, Picture(L"addFp.png", L"addFp_black.png")},
    {ControlName(L"AddFp_dot_note"), kNoText, kDotStyle},
    {ControlName(L"btn_AddFpback"), kNoText, kBackStyle, kNoText, OnEntry::Nothing, kWhenPresent},
};

// Its cancel button uses the primary style, unlike the cancel buttons of the password pages, which
// use kCancelStyle.
constexpr ControlLook kAddFpScan[] = {
    // The step picture and the percentage are reset where the enrolment starts.
    {ControlName(L"AddFpi_Title"), TextKey(L"Fp_SetUp_Title"), kTitleStyle},
    {ControlName(L"AddFpi_TipText"), TextKey(L"Fp_SetUp_NoteSensor"), kBodyStyle},
    {ControlName(L"btn_cancel_AddFP"), TextKey(L"Btn_Cancel"), kPrimaryStyle},
    {ControlName(L"FPfail_process"),
     kNoText,
     {{.textColor = kBlackText}, {.textColor = kBodyDark}}},
    {ControlName(L"btn_Fpback"), kNoText, kBackStyle, kNoText, OnEntry::Nothing, kWhenPresent},
};

// The FAQ button has no text and is drawn by one background image per mode.
constexpr ControlLook kAddFpFailed[] = {
    {ControlName(L"FPfail_Title"), TextKey(L"Fp_SetUp_Failed")}, // the layout's warning colour
    {ControlName(L"FPfail_tip"), TextKey(L"Fp_SetUp_Title"), kBodyStyle},
    {ControlName(L"FPfail_text"), TextKey(L"Fp_SetUp_SubTitle"), kBodyStyle},
    {ControlName(L"Btn_FPFail_cencel"), TextKey(L"Btn_Cancel"), kPrimaryStyle},
    {ControlName(L"btn_FpFail_FAQ"), kNoText, Picture(L"FQA.png", L"FQA_black.png")},
    {ControlName(L"FPfailback_Setting_btn"), kNoText, kBackStyle, kNoText, OnEntry::Nothing,
     kWhenPresent},
};

// The back arrow is the only optional row; the cancel button uses the primary style, as on the
// other fingerprint pages.
constexpr ControlLook kAddFpFaq[] = {
    {ControlName(L"FQA_Title"), TextKey(L"Fp_SetUp_FailedTitle"), kTitleStyle},
    {ControlName(L"FQA_text1"), TextKey(L"Fp_SetUp_FailedNote1"), kBodyStyle},
    {ControlName(L"FQA_text2"), TextKey(L"Fp_SetUp_FailedNote2"), kBodyStyle},
    {ControlName(L"FQA_text3"), TextKey(L"Fp_SetUp_FailedNote3"), kBodyStyle},
    {ControlName(L"btn_FAQ_Cancel"), TextKey(L"Btn_Cancel"), kPrimaryStyle},
    {ControlName(L"FQA_Manager_dot_note1"), kNoText, kDotStyle},
    {ControlName(L"FQA_Manager_dot_note2"), kNoText, kDotStyle},
    {ControlName(L"FQA_Manager_dot_note3"), kNoText, kDotStyle},
    {ControlName(L"FQAback_Setting_btn"), kNoText, kBackStyle, kNoText, OnEntry::Nothing,
     kWhenPresent},
};

// The logo uses the same image in both modes, so it does not change in the dark mode. The unlock
// button's confirm style gets kDisabledTextDark, which alters only its dark disabled text colour.
// Both tips may be absent.
constexpr ControlLook kFpUnlock[] = {
    {ControlName(L"FP_Unlock_Title"), TextKey(L"Unlock_Title"), kTitleStyle},
    {ControlName(L"FP_Unlock_Tip"), TextKey(L"Unlock_FpTitle"), kBodyStyle},
    {ControlName(L"pwd_Unlock_Tip"), TextKey(L"Unlock_PwdTitle"), kBodyStyle},
    {ControlName(L"FP_Unlock_log"), kNoText, Picture(L"FP_login.png", L"FP_login.png")},
    {ControlName(L"FP_lost_passwd_btn"), TextKey(L"Unlock_Btn_ForgetPwd"), kNoStyle, kNoText,
     OnEntry::Enable},
    {ControlName(L"FP_login_edit"), kNoText, kFieldStyle, TextKey(L"Pwd_Placeholder_Pwd"),
     OnEntry::Empty},
    {ControlName(L"FP_login_btn"), TextKey(L"Unlock_Btn_Unlock"),
     ConfirmStyle(kPrimaryPlainImage, kPrimaryPushedImage, kDisabledTextDark), kNoText,
     OnEntry::Disable},
    {ControlName(L"btn_FP_showpasswd"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"FP_Locked_lable"), kNoText,
     PanelStyle(L"unlock_bk.png", L"unlock_bk_black1.png")},
    {ControlName(L"FpLogin_line"), kNoText, kLineStyle},
    {ControlName(L"login_FP_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide, kWhenPresent},
    {ControlName(L"login_FP_tip1"), kNoText, kNoStyle, kNoText, OnEntry::Hide, kWhenPresent},
};

// The add-more button's dark look equals kCancelStyle's dark look; in the normal mode only its
// image differs from the cancel style.
constexpr ControlLook kAddFpDone[] = {
    {ControlName(L"AddFpPass_title"), TextKey(L"Fp_SetUp_Title"), kTitleStyle},
    {ControlName(L"AddFpPass_tip"), TextKey(L"Fp_SetUp_FinishContent1"), kBodyStyle},
    {ControlName(L"AddFpPass_text"), TextKey(L"Fp_SetUp_FinishContent2"), kBodyStyle},
    {ControlName(L"btn_AddFpPass_more"),
     TextKey(L"Fp_SetUp_BtnAddMore"),
     {{.textColor = kCancelText, .normalImage = kAddMoreImage},
      {.textColor = kCancelTextDark, .normalImage = kCancelImageDark}}},
    {ControlName(L"btn_AddFpPass_done"), TextKey(L"Fp_SetUp_BtnDone"), kPrimaryPlainImagesStyle},
};

// On entry all three fields are emptied, both toggles unselected, the save button disabled and
// both tips hidden. Every row is required.
constexpr ControlLook kAddPwd[] = {
    {ControlName(L"add_Title"), TextKey(L"Pwd_Add_Title"), kTitleStyle},
    {ControlName(L"main_add"), kNoText, PanelStyle(L"bk_add.png", L"bk_add_black1.png")},
    {ControlName(L"add_first_edit"), kNoText, kFieldStyle,
     TextKey(L"Pwd_Modify_Placeholder_NewPwd"), OnEntry::Empty},
    {ControlName(L"add_sec_edit"), kNoText, kFieldStyle, TextKey(L"Pwd_Add_Placeholder_RePwd"),
     OnEntry::Empty},
    {ControlName(L"add_Tip_edit"), kNoText, kFieldStyle, TextKey(L"Pwd_Placeholder_Hint"),
     OnEntry::Empty},
    {ControlName(L"btn_addshowpasswd1"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"btn_addshowpasswd2"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"add_confirm_btn"), TextKey(L"Btn_Save"), kConfirmPlainPushStyle, kNoText,
     OnEntry::Disable},
    {ControlName(L"add_cancel_btn"), TextKey(L"Btn_Cancel"), kCancelStyle},
    {ControlName(L"btn_addPwd_back"), kNoText, kBackStyle},
    {ControlName(L"add_line1"), kNoText, kLineStyle},
    {ControlName(L"add_line2"), kNoText, kLineStyle},
    {ControlName(L"add_line3"), kNoText, kLineStyle},
    {ControlName(L"add_noEqual_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
    {ControlName(L"add_erro_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
};

// Follows kAddPwd, with an old-password field, a third toggle and a fourth line added; its three
// tips are hidden on entry.
constexpr ControlLook kModifyPwd[] = {
    {ControlName(L"modify_Title"), TextKey(L"Pwd_Modify_Title"), kTitleStyle},
    {ControlName(L"main_modify"), kNoText, PanelStyle(L"bk_modify.png", L"bk_modify_black1.png")},
    {ControlName(L"modify_Old_edit"), kNoText, kFieldStyle,
     TextKey(L"Pwd_Modify_Placeholder_OldPwd"), OnEntry::Empty},
    {ControlName(L"modify_first_edit"), kNoText, kFieldStyle,
     TextKey(L"Pwd_Modify_Placeholder_NewPwd"), OnEntry::Empty},
    {ControlName(L"modify_sec_edit"), kNoText, kFieldStyle,
     TextKey(L"Pwd_Modify_Placeholder_ReNewPwd"), OnEntry::Empty},
    {ControlName(L"modify_Tip_edit"), kNoText, kFieldStyle, TextKey(L"Pwd_Placeholder_Hint"),
     OnEntry::Empty},
    {ControlName(L"btn_showpasswd1"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"btn_showpasswd2"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"btn_showpasswd3"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"confirm_btn"), TextKey(L"Btn_Save"), kConfirmPlainPushStyle, kNoText,
     OnEntry::Disable},
    {ControlName(L"cancel_btn"), TextKey(L"Btn_Cancel"), kCancelStyle},
    {ControlName(L"btn_modify_back"), kNoText, kBackStyle},
    {ControlName(L"modify_line1"), kNoText, kLineStyle},
    {ControlName(L"modify_line2"), kNoText, kLineStyle},
    {ControlName(L"modify_line3"), kNoText, kLineStyle},
    {ControlName(L"modify_line4"), kNoText, kLineStyle},
    {ControlName(L"oldPwdErro_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
    {ControlName(L"noEqual_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
    {ControlName(L"erro_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
};

// ToggleSecurityMode opens this page while a password is set, whether the drive is locked or
// unlocked.
constexpr ControlLook kDeletePwd[] = {
    {ControlName(L"delete_Title"), TextKey(L"Pwd_Close_Title"), kTitleStyle},
    {ControlName(L"text_info"), TextKey(L"Pwd_Close_Content"), kBodyStyle},
    {ControlName(L"main_delete"), kNoText, PanelStyle(L"bk_delete.png", L"bk_delete_black1.png")},
    {ControlName(L"delete_edit"), kNoText, kFieldStyle, TextKey(L"Pwd_Placeholder_Pwd"),
     OnEntry::Empty},
    {ControlName(L"btn_showpasswd_Del"), kNoText, kToggleStyle, kNoText, OnEntry::Unselect},
    {ControlName(L"delete_confirm_btn"), TextKey(L"Btn_Confirm"), kConfirmStyle, kNoText,
     OnEntry::Disable},
    {ControlName(L"delete_cancel_btn"), TextKey(L"Btn_Cancel"), kCancelStyle},
    {ControlName(L"btn_delete_back"), kNoText, kBackStyle},
    {ControlName(L"delete_line"), kNoText, kLineStyle},
    {ControlName(L"delete_erro_tip"), kNoText, kNoStyle, kNoText, OnEntry::Hide},
};

// Reached through TitleBarLooks rather than kPages, so no page id selects it. Only the title
// background may be absent from the layout.
constexpr ControlLook kTitleBarRows[] = {
    {ControlName(L"backgrund_title"),
     kNoText,
     {{.bkColor = kTitleBar}, {.bkColor = kTitleBarDark}},
     kNoText,
     OnEntry::Nothing,
     kWhenPresent},
    {ControlName(L"backgrund"), kNoText, {{.bkColor = kWindow}, {.bkColor = kWindowDark}}},
    {ControlName(L"aboutbtn"),
     kNoText,
     {{.normalImage = L"about.png"}, {.normalImage = L"about_black.png"}}},
    {ControlName(L"safeRemove"),
     kNoText,
     {{.normalImage = L"saferemove.png"}, {.normalImage = L"saferemove_black.png"}}},
    {ControlName(L"wait"), kNoText, Picture(L"wait_white.gif", L"wait_black.gif")},
    {ControlName(L"title_logo"),
     kNoText,
     {{.normalImage = L"zemo.png"}, {.normalImage = L"zemo_black.png"}}},
    {ControlName(L"closebtn"),
     kNoText,
     {{.normalImage = L"close_focuse.png"}, {.normalImage = L"close_black.png"}}},
    {ControlName(L"minbtn"),
     kNoText,
     {{.normalImage = L"min_focuse.png"}, {.normalImage = L"min_black.png"}}},
};

// Indexed by page id, so these 23 tables must follow the page ids' order. If Page_Last + 1 exceeds
// 23, the remaining entries are empty spans and those pages get no looks; a larger table count
// than Page_Last + 1 does not compile.
constexpr std::array<std::span<const ControlLook>, Page_Last + 1> kPages = {
    kDisconnected, kHome,        kSecurityOn, kFpList,    kFormatWarning, kPwdUnlock,
    kForgetPwd,    kCheckPwd,    kAbout,      kWarranty,  kVersion,       kWait,
    kMoreInfo,     kSecurityOff, kAddFpStart, kAddFpScan, kAddFpFailed,   kAddFpFaq,
    kFpUnlock,     kAddFpDone,   kAddPwd,     kModifyPwd, kDeletePwd};

// Carries out a row's entry action. Paired actions share one call: Show and Hide both set
// visibility, true only for Show, and Enable and Disable likewise set the enabled state.
void ApplyEntry(CControlUI& control, OnEntry entry) {
    switch (entry) {
    case OnEntry::Nothing:
        break;
    case OnEntry::Show:
    case OnEntry::Hide:
        control.SetVisible(entry == OnEntry::Show);
        break;
    case OnEntry::Enable:
    case OnEntry::Disable:
        control.SetEnabled(entry == OnEntry::Enable);
        break;
    case OnEntry::Empty:
        control.SetText(L"");
        break;
    // Unselect acts only on a COptionUI; on any other control it does nothing.
    case OnEntry::Unselect:
        if (auto* option = dynamic_cast<COptionUI*>(&control))
            option->Selected(false);
        break;
    }
}

// Writes only the fields a look sets, since colours are optionals and images are pointers, each
// checked before use. An unset field leaves the control's current value in place. Fields meant for
// one kind of control are applied only after a dynamic_cast to that kind succeeds, so they are
// ignored on other controls.
void ApplyLook(CControlUI& control, const Look& look) {
    if (look.textColor)
        control.SetTextColor(*look.textColor);
    if (look.disabledTextColor)
        control.SetDisabledTextColor(*look.disabledTextColor);
    if (look.bkColor)
        control.SetBkColor(*look.bkColor);
    if (look.bkImage)
        control.SetBkImage(look.bkImage);
    if (look.foreImage)
        control.SetForeImage(look.foreImage);
    if (auto* edit = dynamic_cast<CEditUI*>(&control); edit && look.nativeEditBkColor)
        edit->SetNativeEditBkColor(*look.nativeEditBkColor);
    // Both the selected and the hot item colour receive the same value.
    if (auto* list = dynamic_cast<CListUI*>(&control); list && look.listItemBkColor) {
        list->SetSelectedItemBkColor(*look.listItemBkColor);
        list->SetHotItemBkColor(*look.listItemBkColor);
    }
    if (auto* button = dynamic_cast<CButtonUI*>(&control)) {
        if (look.normalImage)
            button->SetNormalImage(look.normalImage);
        if (look.pushedImage)
            button->SetPushedImage(look.pushedImage);
        if (look.disabledImage)
            button->SetDisabledImage(look.disabledImage);
    }
    if (auto* option = dynamic_cast<COptionUI*>(&control); option && look.selectedImage)
        option->SetSelectedImage(look.selectedImage);
}

} // namespace

// A page id above Page_Last gives an empty span, and a negative id converted to unsigned lands
// there too. ApplyLooks then does nothing, and HasControlsOf returns true.
std::span<const ControlLook> LooksOfPage(unsigned pageId) {
    return pageId <= Page_Last ? kPages[pageId] : std::span<const ControlLook>();
}

std::span<const ControlLook> TitleBarLooks() {
    return kTitleBarRows;
}

// Works in two passes: the first finds every control and marks incomplete groups, so the second
// can skip a whole group before any member is touched. Missing controls are skipped even when
// their row is not marked whenPresent; checking for them is the job of HasControlsOf.
void ApplyLooks(CPaintManagerUI& pm, std::span<const ControlLook> rows, bool dark) {
    std::vector<CControlUI*> found(rows.size());
    // A group with a member missing is left alone as a whole.
    std::array<bool, 256> groupIncomplete{};
    for (size_t i = 0; i < rows.size(); ++i) {
        found[i] = pm.FindControl(rows[i].control);
        // Example: in kSecurityOn a missing Manage_fp marks group 1, and the second pass then also
        // skips btn_manage_fp and Manager_Fp_mode.
        if (!found[i] && rows[i].group != 0)
            groupIncomplete[rows[i].group] = true;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const ControlLook& row = rows[i];
        CControlUI* control = found[i];
        if (!control || groupIncomplete[row.group])
            continue;
        // Each row runs its entry action, then its text, then its placeholder, then its look.
        // Because Empty clears the text before the text key is written, a row with both would end
        // with the looked-up text.
        ApplyEntry(*control, row.entry);
        if (row.textKey)
            control->SetText(LookupText(row.textKey));
        // The placeholder key is used only on a CEditUI; on other controls it is ignored.
        if (row.placeholderKey)
            if (auto* edit = dynamic_cast<CEditUI*>(control))
                edit->SetTipValue(LookupText(row.placeholderKey));
        ApplyLook(*control, dark ? row.style.dark : row.style.normal);
    }
}

// True when every row not marked whenPresent has its control in the layout; an empty span returns
// true. Groups play no part here.
bool HasControlsOf(const CPaintManagerUI& pm, std::span<const ControlLook> rows) {
    for (const ControlLook& row : rows)
        if (!row.whenPresent && !pm.FindControl(row.control))
            return false;
    return true;
}
