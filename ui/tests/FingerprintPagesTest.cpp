// The fingerprint pages against the simulated drive: enrolment with a finger placed and lifted
// as drivesim does it, the list with its rename and delete, and unlocking with a finger.
#include "WindowFixture.h"
#include "fingerprint/FingerprintText.h"
#include "fingerprint/FingerprintUsers.h"
#include "platform/TextCodec.h"
#include "platform/WindowMessages.h"
#include "shell/TextFormat.h"
#include "sim/SimControl.h"
#include "ui/FingerprintPageRules.h"
#include "ui/PageIds.h"
#include "uilib/CButtonUI.h"
#include "uilib/CEditUI.h"
#include "uilib/CListUI.h"
#include "uilib/CMenuWnd.h"
#include "uilib/TestDriver.h"

namespace {

// The delay after a password or finger unlock before the window returns to the home page. The
// tests move the clock by it once the drive has come back.
constexpr uint64_t kUnlockSettleMs = CMainWnd::kUnlockSettleMs;

// A character beyond ASCII in names. Names are kept in the system's ANSI code page: UTF-8 here,
// on Windows as Wine runs the tests a Western one (1252), which has no check mark.
#ifdef _WIN32
const std::wstring kMark = L"\u00e9";
#else
// Outside Windows the names are UTF-8, so a check mark survives the round trip through the table.
const std::wstring kMark = L"\u2713";
#endif

std::wstring Wide(const std::string& utf8) {
    return platform::Utf8ToWide(utf8);
}

// A fixture driving the window against the simulated drive. It provides helpers for the drive's
// user table, the fingerprint list's rows, enrolment touches and the password pages.
class FingerprintPagesTest : public ui_test::WindowTest {
protected:
    // --- The drive's side ----------------------------------------------------------------------
    // Users written straight into the drive's table, with ids the engine does not hand out
    // (no templates behind them), so that an enrolment does not take over their records.
    void StoreUsers(const std::vector<std::string>& names) {
        // The current drive's symbol addresses its table for addUser.
        const SymbolBuffer symbol = W().manager->SymbolOf(W().currentDrive);
        // Ids count up from 100, so ten names get the ids 100 to 109.
        int8_t id = 100;
        for (const std::string& name : names) {
            FpUserRecord record{};
            record.id = id++;
            // The UTF-8 name is written into the record's fixed UTF-16 field of kUserNameUnits
            // units.
            NarrowToUtf16Field(name, record.name, kUserNameUnits);
            // addUser must return 0. A failing ASSERT here returns only from this helper, and the
            // calling test goes on.
            ASSERT_EQ(addUser(symbol.data(), record), 0) << name;
        }
    }
    std::vector<std::wstring> StoredNames() {
        std::vector<std::wstring> names;
        for (const auto& user : W().manager->ListFingerprints(W().currentDrive))
            names.push_back(AnsiToWide(user->name)); // as the table keeps them
        return names;
    }
    // An open drive without password, the window on it.
    void StartOnOpenDrive() {
        // Attach without a password gives an open drive, so Start must reach the home page. The
        // remembered id lets tests inspect the drive's templates.
        drive = Attach();
        Start();
        ASSERT_EQ(Page(), Page_Home);
    }

    // --- The list ------------------------------------------------------------------------------
    CControlUI* InItem(int item, const wchar_t* name) {
        // Each row of list_zhiwen holds the named subcontrols. The result is nullptr when the
        // list, the row or the subcontrol is absent.
        auto* list = dynamic_cast<CListUI*>(Control(L"list_zhiwen"));
        CControlUI* element = list ? list->GetItemAt(item) : nullptr;
        return element ? element->FindSubControl(name) : nullptr;
    }
    void ClickInItem(int item, const wchar_t* name) {
        CControlUI* control = InItem(item, name);
        ASSERT_NE(control, nullptr) << item;
        EXPECT_TRUE(uilib::TestDriver::Click(W(), control));
        // Settle lets the window handle what the click set off before the test looks.
        Settle();
    }
    void TypeInItem(int item, std::wstring_view text) {
        auto* edit = dynamic_cast<CEditUI*>(InItem(item, L"fp_name_edit1"));
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        // Clearing first keeps an earlier attempt's text from being prepended to the new name.
        edit->SetText(L""); // the field keeps an earlier attempt
        // Key by key, as a keyboard of any layout types them.
        uilib::TestDriver::Type(W(), text);
        Settle();
    }
    std::vector<std::wstring> ListedNames() {
        std::vector<std::wstring> names;
        auto* list = dynamic_cast<CListUI*>(Control(L"list_zhiwen"));
        // Names come in row order, and an absent list gives an empty vector.
        for (int i = 0; list && i < list->GetCount(); ++i)
            names.push_back(InItem(i, L"fp_name")->GetText());
        return names;
    }
    bool Renaming(int item) {
        CControlUI* edit = InItem(item, L"fp_name_edit1");
        // An open rename shows the edit field and the save button and hides both the label and the
        // "normal" control. All four must hold.
        return edit && edit->IsVisible() && InItem(item, L"save")->IsVisible() &&
               !InItem(item, L"fp_name")->IsVisible() && !InItem(item, L"normal")->IsVisible();
    }

    // --- Enrolment -----------------------------------------------------------------------------
    std::wstring StepImage() { return Control(L"AddFpi_logo")->GetBkImage(); }
    // The key of the scan page's tip, or its text when it is none of the enrolment's.
    std::wstring Tip() {
        // The shown text is mapped back to its key by comparing it with LookupText, so the checks
        // hold in every language.
        const std::wstring text = Text(L"AddFpi_TipText");
        for (const wchar_t* key : {L"Fp_SetUp_NoteDown", L"Fp_SetUp_NoteLift",
                                   L"Fp_SetUp_NoteChangePosition", L"Fp_SetUp_NoteSensor"})
            if (text == LookupText(key))
                return key;
        return text;
    }
    // Five touches of `finger` on the scan page; each accepted capture shows its picture and
    // percentage with the lift tip, each lift the tip to touch again.
    void EnrollFinger(const std::string& finger, const char* shots = nullptr) {
        // Each touch but the last must show EnrollStepLookFor(touch) with the lift tip. For
        // example, touch 1 shows fp1.png and 21%. The lift must then bring back the touch tip
        // before the next touch, so each touch is a separate capture.
        for (int touch = 1; touch <= kEnrollCaptures; ++touch) {
            Touch(finger);
            // No picture check follows the last capture, because the worker enrolls while the
            // finger stays down. The finger is lifted only after the done page appears.
            if (touch == kEnrollCaptures)
                break; // the worker enrolls on this capture; the finger stays until it has
            const EnrollStepLook look = EnrollStepLookFor(touch);
            EXPECT_TRUE(AdvanceUntil([&] {
                return StepImage() == look.image && Text(L"FPfail_process") == look.percent &&
                       Tip() == L"Fp_SetUp_NoteLift";
            })) << "capture "
                << touch << ": " << platform::WideToUtf8(StepImage()) << " "
                << platform::WideToUtf8(Text(L"FPfail_process"));
            // With a prefix such as "enroll", the shots are named enroll-step1 through
            // enroll-step4.
            if (shots)
                ui_test::SaveShot(W(),
                                  (std::string(shots) + "-step" + std::to_string(touch)).c_str());
            Lift();
            EXPECT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteDown"; }))
                << "lift " << touch;
        }
        EXPECT_TRUE(AdvanceUntil([&] { return Page() == Page_AddFpDone; }));
        Lift();
    }
    // Five progress reports posted as the worker would; the window's thread handles each.
    void Report(int type, int value) {
        // `type` travels as the message's WParam and `value` as its other argument, the way the
        // worker's reports reach the window.
        platform::SendToWindow(Handle(), UM_FP_ENROLL_EVENT, platform::WParam(type), value);
    }
    // Brings the process's step throttle to the start of a cycle.
    static void AlignStepThrottle() {
        // This calls Take on the process-wide throttle until one call passes. The next five
        // reports are then held back and the sixth gets through.
        while (!ProcessEnrollStepThrottle().Take()) {
        }
    }

    void UnlockWithPassword(const std::string& password) {
        Type(L"login_edit", std::string_view(password));
        Click(L"login_btn");
        // The password is accepted when the window shows the wait page. A removal and a return of
        // the drive follow, as an unlocked drive comes back.
        ASSERT_TRUE(WaitUntil([&] { return Page() == Page_Wait; }));
        DeliverRemoval();
        ASSERT_TRUE(WaitForReturn());
        // The clock is moved by the settle delay so the window can go on to the home page. The
        // arrival then finishes the unlock.
        Advance(kUnlockSettleMs); // timer 5
        EXPECT_TRUE(WaitUntil([&] { return Page() == Page_Home; }));
        DeliverArrival();
        ASSERT_EQ(Page(), Page_Home);
    }
    void CheckPassword(const std::string& password) {
        // Only the password check page is accepted. The page that follows the confirmation is left
        // for the caller to assert.
        ASSERT_EQ(Page(), Page_CheckPwd);
        Type(L"Check_edit", std::string_view(password));
        Click(L"btn_Checkconfirm");
    }

    // The simulated drive's id from Attach, used with Drive(drive) to read its templates.
    int drive = 0;
};

TEST_F(FingerprintPagesTest, APersonEnrollsTwoFingersRenamesThemUnlocksWithOneAndDeletesBoth) {
    // A drive with a password starts locked, so the window opens on the password unlock page.
    drive = Attach("secret");
    Start();
    ASSERT_EQ(Page(), Page_PwdUnlock);
    UnlockWithPassword("secret");

    // Settings → fingerprint unlock → password → the first enrolment.
    Click(L"Btn_Encrypt");
    ASSERT_EQ(Page(), Page_SecurityOn);
    Click(L"Btn_SafeFP_mode");
    CheckPassword("secret");
    ASSERT_EQ(Page(), Page_AddFpStart);
    Click(L"btn_startAddFP");
    ASSERT_EQ(Page(), Page_AddFpScan);
    // This first enrolment also saves the step screenshots enroll-step1 to enroll-step4.
    EnrollFinger("thumb", "enroll");
    ui_test::SaveShot(W(), "enroll-done");
    // The first finger takes the default name with the first free number, 1.
    EXPECT_EQ(StoredNames(),
              std::vector<std::wstring>{LookupText(L"OtherAlert_FpDefaultName") + L"1"});

    // Another one, from the start again.
    Click(L"btn_AddFpPass_more");
    ASSERT_EQ(Page(), Page_AddFpScan);
    EXPECT_EQ(StepImage(), L"file='fp0.png'");
    EXPECT_EQ(Text(L"FPfail_process"), L"0%");
    EnrollFinger("index");
    Click(L"btn_AddFpPass_done");
    ASSERT_EQ(Page(), Page_FpList);
    const std::wstring base = LookupText(L"OtherAlert_FpDefaultName");
    // The second finger takes number 2.
    EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{base + L"1", base + L"2"}));

    // The first renamed with Enter, the second to the first's new name.
    ClickInItem(0, L"modify");
    EXPECT_TRUE(Renaming(0));
    EXPECT_EQ(InItem(0, L"save")->GetText(), LookupText(L"Btn_Save"));
    TypeInItem(0, L"Daumen " + kMark);
    ui_test::SaveShot(W(), "list-edit");
    // Enter commits the rename of the row whose field is open.
    uilib::TestDriver::PressKey(W(), VK_RETURN);
    Settle();
    EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"Daumen " + kMark, base + L"2"}));
    ClickInItem(1, L"modify");
    TypeInItem(1, L"Daumen " + kMark);
    // Giving the second finger the first one's new name brings the same-name alert of kind 1. The
    // field stays open and the table is unchanged.
    ClickInItem(1, L"save");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, LookupText(L"Fp_List_AlertSameName"));
    EXPECT_EQ(popups[0].kind, 1);
    EXPECT_TRUE(Renaming(1));
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Daumen " + kMark, base + L"2"}));

    // Locked again: the fingerprint page watches the sensor.
    W().manager->ResetChip(W().currentDrive);
    DeliverRemoval();
    ASSERT_TRUE(WaitForReturn());
    DeliverArrival();
    ASSERT_EQ(Page(), Page_FpUnlock);
    EXPECT_EQ(Control(L"FP_Unlock_log")->GetBkImage(), L"FP_login.png");
    // The drive judges each touch once; the third rejection in a row shows.
    for (int touch = 1; touch <= 3; ++touch) {
        Touch("pinky");
        // Each rejected touch is awaited until the drive's verdict is back to None, so every touch
        // is judged once before the finger lifts.
        EXPECT_TRUE(AdvanceUntil([&] { return Drive().verdict == sim::Verdict::None; })) << touch;
        Lift();
    }
    // The third rejection in a row shows the error picture, and lifting the finger brings back the
    // plain one.
    EXPECT_TRUE(AdvanceUntil(
        [&] { return Control(L"FP_Unlock_log")->GetBkImage() == L"FP_login_Err.png"; }));
    Lift();
    EXPECT_TRUE(
        AdvanceUntil([&] { return Control(L"FP_Unlock_log")->GetBkImage() == L"FP_login.png"; }));
    // The enrolled thumb passes and shows the pass picture. The unlock then follows the same
    // removal, return and settle steps as a password unlock.
    Touch("thumb");
    EXPECT_TRUE(AdvanceUntil(
        [&] { return Control(L"FP_Unlock_log")->GetBkImage() == L"FP_login_Pass.png"; }));
    EXPECT_EQ(W().pendingWait, 4);
    Lift();
    DeliverRemoval();
    ASSERT_TRUE(WaitForReturn());
    Advance(kUnlockSettleMs); // timer 5
    EXPECT_TRUE(WaitUntil([&] { return Page() == Page_Home; }));
    DeliverArrival();

    // Both deleted from the list; the last one asks twice and takes the function with it.
    Click(L"Btn_Encrypt");
    // The list is reached again through the settings page, the manage button and the password
    // check.
    Click(L"btn_manage_fp");
    CheckPassword("secret");
    ASSERT_EQ(Page(), Page_FpList);
    // Clearing here makes the indices below count only the two deletions.
    popups.clear();
    ClickInItem(0, L"delete");
    EXPECT_EQ(ListedNames(), std::vector<std::wstring>{base + L"2"});
    ClickInItem(0, L"delete");
    // The first deletion asks once. The last finger is asked about twice, first with the usual
    // question and then with the kind-0 warning, and the fingerprint function goes with it.
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[1].text, LookupText(L"Fp_List_AlertDelete"));
    EXPECT_EQ(popups[2].text, LookupText(L"Fp_List_AlertDeleteLast"));
    EXPECT_EQ(popups[2].kind, 0);
    EXPECT_TRUE(StoredNames().empty());
    EXPECT_EQ(Page(), Page_SecurityOn);
    // The test message reads the value 1 as the function being off. The switch shows
    // option_close.png and the manage row is hidden.
    EXPECT_EQ(W().manager->QueryFingerprintFunction(W().currentDrive), 1) << "function off";
    EXPECT_EQ(dynamic_cast<CButtonUI*>(Control(L"Btn_SafeFP_mode"))->GetNormalImage(),
              L"option_close.png");
    EXPECT_FALSE(Visible(L"Manage_fp"));
}

TEST_F(FingerprintPagesTest, RefusedCapturesLeadToTheFailedPageItsHintsAndBack) {
    StartOnOpenDrive();
    W().ShowPage(Page_AddFpStart);
    Click(L"btn_startAddFP");
    // The refusal fault is set before the first touch, so every capture of this enrolment meets
    // it.
    Fault("capture-refuse", -1);
    // Three refusals are retried; the fourth ends the enrolment.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        Touch("thumb");
        EXPECT_TRUE(AdvanceUntil([&] {
            return Tip() == L"Fp_SetUp_NoteLift" || Page() == Page_AddFpFailed;
        })) << attempt;
        Lift();
        EXPECT_TRUE(AdvanceUntil([&] {
            return Tip() == L"Fp_SetUp_NoteDown" || Page() == Page_AddFpFailed;
        })) << attempt;
    }
    EXPECT_TRUE(AdvanceUntil([&] { return Page() == Page_AddFpFailed; }));
    // The failed page shows step 0's picture and 0%.
    EXPECT_EQ(StepImage(), L"file='fp0.png'");
    EXPECT_EQ(Text(L"FPfail_process"), L"0%");
    // The FAQ page returns to the failed page, and cancelling there goes back to the start page
    // with nothing stored.
    Click(L"btn_FpFail_FAQ");
    EXPECT_EQ(Page(), Page_AddFpFaq);
    Click(L"btn_FAQ_Cancel");
    EXPECT_EQ(Page(), Page_AddFpFailed);
    Click(L"Btn_FPFail_cencel");
    EXPECT_EQ(Page(), Page_AddFpStart);
    EXPECT_TRUE(StoredNames().empty());
}

TEST_F(FingerprintPagesTest, TheCancelQuestionStopsTheEnrolmentOnlyWhenConfirmed) {
    StartOnOpenDrive();
    W().ShowPage(Page_AddFpStart);
    Click(L"btn_startAddFP");
    // The touch tip appearing shows that the worker is polling the sensor.
    ASSERT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteDown"; })) << "the worker polls";

    // Each entry in answers answers the next popup. A 0 declines to stop, so the enrolment goes
    // on.
    answers = {0};
    Click(L"btn_cancel_AddFP");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, LookupText(L"Fp_SetUp_CancelAlertContent"));
    EXPECT_EQ(popups[0].title, LookupText(L"Fp_SetUp_CancelAlertTitle"));
    // Clearing the tip makes the next wait prove that the worker set it again.
    Control(L"AddFpi_TipText")->SetText(L"");
    EXPECT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteDown"; })) << "still enrolling";
    EXPECT_EQ(Page(), Page_AddFpScan);

    // A 1 confirms stopping. The picture is set to fp3 so that its later reset to fp0 can only
    // come from the worker's stop report.
    answers = {1};
    Control(L"AddFpi_logo")->SetBkImage(L"fp3.png");
    Click(L"btn_Fpback");
    EXPECT_EQ(Page(), Page_AddFpStart);
    EXPECT_EQ(W().manager->workerRun, 0);
    // The worker reports that it stopped, which resets the picture.
    EXPECT_TRUE(AdvanceUntil([&] { return StepImage() == L"file='fp0.png'"; }));
    EXPECT_EQ(Page(), Page_AddFpStart);
    Control(L"AddFpi_TipText")->SetText(L"");
    // After the stop, a touch left for 1000 ms must bring no new tip.
    Touch("thumb");
    Advance(1000);
    EXPECT_EQ(Tip(), L"") << "nobody reports any more";
    EXPECT_TRUE(StoredNames().empty());
}

TEST_F(FingerprintPagesTest, AnEnrolmentEndingUnderTheCancelQuestionFollowsItsAnswer) {
    // The question says the finger will not be saved: stopping must not keep one that the
    // touches enrolled while it was up; going on saves it.
    StartOnOpenDrive();
    // The same window runs both answers in turn: 1 to stop first, then 0 to go on.
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        W().ShowPage(Page_AddFpStart);
        Click(L"btn_startAddFP");
        ASSERT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteDown"; }));
        answers = {answer};
        // whileOpen runs while the question is up. It completes all captures behind it, and the
        // window must hold the finished enrolment and stay on the scan page until it is answered.
        whileOpen = {[&] {
            for (int touch = 1; touch <= kEnrollCaptures; ++touch) {
                Touch("thumb");
                if (touch == kEnrollCaptures)
                    break;
                EXPECT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteLift"; }));
                Lift();
                EXPECT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteDown"; }));
            }
            EXPECT_TRUE(AdvanceUntil([&] { return W().enrolmentHeld_; }));
            EXPECT_EQ(Page(), Page_AddFpScan) << "nothing saved behind the question";
            Lift();
        }};
        Click(L"btn_cancel_AddFP");
        // Stopping must leave no record in the table and no template on the drive. Going on must
        // reach the done page and keep exactly one of each.
        if (answer == 1) {
            EXPECT_EQ(Page(), Page_AddFpStart);
            Advance(1000);
            EXPECT_TRUE(StoredNames().empty());
            EXPECT_TRUE(Drive(drive).templates.empty());
        } else {
            EXPECT_TRUE(AdvanceUntil([&] { return Page() == Page_AddFpDone; }));
            EXPECT_EQ(StoredNames().size(), 1u);
            EXPECT_EQ(Drive(drive).templates.size(), 1u);
        }
    }
}

TEST_F(FingerprintPagesTest, LeavingTheScanPageByTheLogoOrTheMenuStopsTheEnrolment) {
    StartOnOpenDrive();
    // Each route leaves the scan page after one accepted capture, by the title logo to the home
    // page or by the More menu's item to the about page.
    const struct {
        const char* what;
        std::function<void()> leave;
        unsigned pageAfter;
    } routes[] = {
        {"title logo", [&] { Click(L"title_logo"); }, Page_Home},
        {"More menu",
         [&] {
             Click(L"aboutbtn");
             // OpenMenu returns the menu that aboutbtn opened, and the test clicks its item inside
             // that menu window.
             CMenuWnd* menu = W().OpenMenu();
             ASSERT_NE(menu, nullptr);
             EXPECT_TRUE(uilib::TestDriver::Click(*menu, L"Menu_Test1"));
             Settle();
         },
         Page_About},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        W().ShowPage(Page_AddFpStart);
        Click(L"btn_startAddFP");
        ASSERT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteDown"; }));
        Touch("thumb");
        ASSERT_TRUE(AdvanceUntil([&] { return Tip() == L"Fp_SetUp_NoteLift"; }));
        Lift();
        route.leave();
        ASSERT_EQ(Page(), route.pageAfter);
        // Five touches later nothing is enrolled, and the window stays where the person went.
        for (int touch = 0; touch < kEnrollCaptures; ++touch) {
            Touch("thumb");
            Advance(1000);
            Lift();
            Advance(1000);
        }
        EXPECT_EQ(Page(), route.pageAfter);
        EXPECT_TRUE(StoredNames().empty());
        EXPECT_TRUE(Drive(drive).templates.empty());
        EXPECT_EQ(StepImage(), L"file='fp0.png'") << "the next enrolment starts afresh";
    }
}

// The parameter is the number of fingers already stored on the drive.
class FingerprintCountTest : public FingerprintPagesTest,
                             public ::testing::WithParamInterface<int> {};

TEST_P(FingerprintCountTest, TenFingersAreTheMost) {
    const int enrolled = GetParam();
    StartOnOpenDrive();
    std::vector<std::string> names;
    for (int i = 1; i <= enrolled; ++i)
        names.push_back("finger " + std::to_string(i));
    // The fingers are stored straight into the table with ids from 100 upward.
    StoreUsers(names);
    W().ShowPage(Page_AddFpDone);
    Click(L"btn_AddFpPass_more");
    // Below ten, "more" opens the scan page without alerts. At ten it stays on the done page with
    // the overflow alert of kind 1 and starts no worker.
    if (enrolled < 10) {
        EXPECT_EQ(Page(), Page_AddFpScan);
        EXPECT_TRUE(popups.empty());
        return;
    }
    EXPECT_EQ(Page(), Page_AddFpDone);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, LookupText(L"Fp_List_AlertErrFpCountOverflow"));
    EXPECT_EQ(popups[0].kind, 1);
    EXPECT_EQ(W().manager->workerRun, 0) << "no enrolment started";
}

// The cases 9 and 10 sit on either side of the ten-finger limit.
INSTANTIATE_TEST_SUITE_P(NineAndTen, FingerprintCountTest, ::testing::Values(9, 10));

TEST_F(FingerprintPagesTest, TheStepPictureMovesOnEverySixthReportOfTheProcess) {
    StartOnOpenDrive();
    W().ShowPage(Page_AddFpScan);
    // ResetEnrollProgress together with AlignStepThrottle makes the next five reports pass through
    // the throttle and the sixth get past it.
    W().ResetEnrollProgress();
    AlignStepThrottle();
    for (int report = 0; report < 5; ++report)
        Report(kEnrollCaptured, 2);
    // The five held reports leave the picture and percentage at step 0, yet the tip already
    // follows them.
    EXPECT_EQ(StepImage(), L"file='fp0.png'");
    EXPECT_EQ(Text(L"FPfail_process"), L"0%");
    EXPECT_EQ(Tip(), L"Fp_SetUp_NoteLift");
    Report(kEnrollTooSimilar, 3);
    // The sixth report passes the throttle. Its value 3 shows fp3.png and 3·21 = 63%, and its type
    // shows the change-position tip.
    EXPECT_EQ(StepImage(), L"file='fp3.png'");
    EXPECT_EQ(Text(L"FPfail_process"), L"63%");
    EXPECT_EQ(Tip(), L"Fp_SetUp_NoteChangePosition");
    // A failed save leads to the failed page; the picture stays until a reset.
    Report(kEnrollRecordStored, -2);
    EXPECT_EQ(Page(), Page_AddFpFailed);
    EXPECT_EQ(StepImage(), L"file='fp3.png'");
}

TEST_F(FingerprintPagesTest, ANewFingerTakesTheFirstFreeDefaultName) {
    StartOnOpenDrive();
    const std::string base = platform::WideToUtf8(LookupText(L"OtherAlert_FpDefaultName"));
    // Stored names 2 and 3 leave 1 as the first free number. The new record comes last in the
    // table's order.
    StoreUsers({base + "2", base + "3"});
    W().ShowPage(Page_AddFpStart);
    Click(L"btn_startAddFP");
    EnrollFinger("thumb");
    const std::wstring wide = Wide(base);
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{wide + L"2", wide + L"3", wide + L"1"}));
}

TEST_F(FingerprintPagesTest, RenamesAreExactAndAFailedWriteKeepsTheFieldOpen) {
    StartOnOpenDrive();
    StoreUsers({"Thumb", "Index"});
    W().ShowPage(Page_FpList);
    // Each case sets an optional one-shot fault, renames a row, and expects either no popup or the
    // given alert. The table and the list must then both hold `after`.
    const struct {
        const char* what;
        int item;
        std::wstring typed;
        const char* fault; // nullptr: none
        const wchar_t* alert;
        std::vector<std::wstring> after;
    } cases[] = {
        {"its own name", 0, L"Thumb", nullptr, L"Fp_List_AlertSameName", {L"Thumb", L"Index"}},
        {"another's in other case", 0, L"index", nullptr, nullptr, {L"index", L"Index"}},
        {"unwritable table",
         1,
         L"Ring",
         "write-fail",
         L"Fp_List_AlertRenameErr",
         {L"index", L"Index"}},
        {"fourteen characters",
         1,
         L"Ringfinger 12" + kMark,
         nullptr,
         nullptr,
         {L"index", L"Ringfinger 12" + kMark}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        popups.clear();
        if (c.fault)
            Fault(c.fault, 1);
        ClickInItem(c.item, L"modify");
        TypeInItem(c.item, c.typed);
        ClickInItem(c.item, L"save");
        if (c.alert) {
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0].text, LookupText(c.alert));
            EXPECT_EQ(popups[0].kind, 1);
            // After an alert the field stays open, and btn_editcencel is what closes it.
            EXPECT_TRUE(Renaming(c.item)) << "the field stays open for another try";
            ClickInItem(c.item, L"btn_editcencel");
            EXPECT_FALSE(Renaming(c.item));
        } else {
            EXPECT_TRUE(popups.empty());
        }
        EXPECT_EQ(StoredNames(), c.after);
        EXPECT_EQ(ListedNames(), c.after);
    }
}

TEST_F(FingerprintPagesTest, EnterRenamesOnlyAnItemWhoseFieldIsOpen) {
    StartOnOpenDrive();
    StoreUsers({"Thumb", "Index"});
    W().ShowPage(Page_FpList);
    ClickInItem(0, L"modify");
    // After the cancel the row is still selected but its field is closed, so Enter on the list
    // must rename nothing and show no popup.
    ClickInItem(0, L"btn_editcencel"); // the item stays selected, its field empty and hidden
    PressKey(L"list_zhiwen", VK_RETURN);
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Thumb", L"Index"}));
    EXPECT_TRUE(popups.empty());
}

TEST_F(FingerprintPagesTest, ADeletionCancelledOrRefusedLeavesTheList) {
    StartOnOpenDrive();
    StoreUsers({"Thumb", "Index"});
    W().ShowPage(Page_FpList);
    // A 0 answer to the question keeps both fingers.
    answers = {0};
    ClickInItem(1, L"delete");
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Thumb", L"Index"}));

    Fault("write-fail", 1); // the record cannot be removed
    ClickInItem(1, L"delete");
    // popups was not cleared, so popups[0] is the first deletion's question. The second deletion's
    // question and its error popup follow it.
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(popups[2].text, LookupText(L"Fp_List_AlertDeleteErr"));
    EXPECT_FALSE(popups[2].text.empty());
    EXPECT_EQ(ListedNames(), (std::vector<std::wstring>{L"Thumb", L"Index"}));
    EXPECT_EQ(StoredNames(), (std::vector<std::wstring>{L"Thumb", L"Index"}));
}

} // namespace
