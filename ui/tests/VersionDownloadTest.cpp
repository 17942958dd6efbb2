// The package download from the version page against a local update service: the folder, the
// progress bar, the saved and verified file, and the one error popup for every failure.
#include "TestCertificates.h"
#include "TestEnvironment.h"
#include "UpdateTestServer.h"
#include "WindowFixture.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/Socket.h"
#include "ui/PageIds.h"
#include "uilib/CProgressUI.h"
#include "uilib/DesktopServices.h"
#include "uilib/TestDriver.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// One authority for the whole test program, built on first use. The service's certificate and the
// client's trust file both come from it.
const TestCertificateAuthority& ServiceCa() {
    static const TestCertificateAuthority ca("Kelmora Test CA");
    return ca;
}

// Writes the certificate into a new temporary folder and returns the path as UTF-8 for an
// environment variable.
std::string WritePem(const TestCertificateAuthority& ca, const char* name) {
    const auto file = testing_env::MakeTempDir("ca") / name;
    EXPECT_TRUE(ca.WritePem(file));
    return platform::PathToUtf8(file);
}

// The test's clock, except that every reading from another thread than the window's is a
// quarter of a second later than the one before: the download reports its progress from its
// first second on, whatever the machine's speed.
class ProgressingClock : public platform::Clock {
public:
    explicit ProgressingClock(std::shared_ptr<platform::Clock> inner) : inner_(std::move(inner)) {}
    void SleepMs(uint32_t ms) override { inner_->SleepMs(ms); }
    // Readings on the window's thread get no offset. Each reading from another thread adds 250 ms
    // more than the last, so the fourth such reading is 1000 ms ahead.
    uint64_t NowMs() override {
        const uint64_t later = std::this_thread::get_id() == window_ ? 0 : (extra_ += 250);
        return inner_->NowMs() + later;
    }

private:
    std::shared_ptr<platform::Clock> inner_;
    // The thread that builds the clock counts as the window's thread, so the clock must be built
    // on it.
    std::thread::id window_ = std::this_thread::get_id();
    std::atomic<uint64_t> extra_{0};
};

// The window without a drive (the auto-exit watch counting), on the version page, beside a
// local service that offers version 1.2.2.
class VersionDownloadTest : public ui_test::WindowTest {
protected:
    void SetUp() override {
        ui_test::WindowTest::SetUp();
        // The base setup may have skipped or failed. Nothing here should run then, or TearDown
        // would find a half-built state.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(platform::StartSockets());
        ASSERT_TRUE(ServiceCa().Valid());
        server = std::make_unique<UpdateTestServer>(
            ServiceCa().IssueServer({"localhost"}, {"127.0.0.1"}));
        ASSERT_TRUE(server->Start());
        platform::SetEnv(kUpdateHostVariable, server->Host());
        platform::SetEnv(kUpdateCaBundleVariable, WritePem(ServiceCa(), "service-ca.pem"));
        platform::SetEnv(kUpdateConnectTimeoutVariable, "2000");
        platform::SetEnv(kUpdateReadTimeoutVariable, "2000");
        folder = testing_env::MakeTempDir("download");
        // Replaces the folder dialog: it counts each call and returns the temporary folder, or
        // nothing when cancelFolder is set.
        uilib::SetChooseFolderHook([this](std::wstring_view) -> std::optional<std::wstring> {
            ++folderChoices;
            if (cancelFolder)
                return std::nullopt;
            return folder.wstring();
        });
    }
    void TearDown() override {
        ui_test::WindowTest::TearDown();
        uilib::SetChooseFolderHook({});
        if (server)
            server->Stop();
        platform::SetEnv(kUpdateHostVariable, "127.0.0.1:1"); // as the other window tests have it
        // The other variables are set back to empty strings.
        for (const char* variable :
             {kUpdateCaBundleVariable, kUpdateConnectTimeoutVariable, kUpdateReadTimeoutVariable})
            platform::SetEnv(variable, "");
    }

    // Reads, changes and writes back the server's behaviour, so a test touches only the fields it
    // sets.
    void Configure(const std::function<void(ServiceBehaviour&)>& change) {
        ServiceBehaviour behaviour = server->Behaviour();
        change(behaviour);
        server->SetBehaviour(behaviour);
    }
    void StartOnVersionPage() {
        Start();
        ASSERT_EQ(Page(), Page_Disconnected);
        ASSERT_EQ(W().shared_->noDeviceFlag, 1);
        W().ShowPage(Page_Version);
        // Requests made while the window started are cleared, so later checks see only what the
        // version page sends.
        server->ClearRequests();
    }
    CProgressUI* Bar() { return dynamic_cast<CProgressUI*>(Control(L"progress_download")); }
    // This is also true before any download starts, so it only means something after the click.
    bool Finished() { return Visible(L"Btn_Download") && !Visible(L"progress_download"); }
    std::filesystem::path Package() { return folder / server->Behaviour().packageName; }

    std::unique_ptr<UpdateTestServer> server;
    std::filesystem::path folder;
    bool cancelFolder = false;
    int folderChoices = 0;
};

TEST_F(VersionDownloadTest, TheBarMovesToTheFullPackageWhoseDigestMatches) {
    // A package of 4 << 20 bytes (4,194,304), big enough to report several steps of progress.
    Configure([](ServiceBehaviour& b) { b.packageContent = std::string(4 << 20, 'k'); });
    StartOnVersionPage();
    // The stepping clock goes in only after the window is running, and it wraps the fixture's own
    // clock.
    platform::SetClock(std::make_shared<ProgressingClock>(windowClock));
    Click(L"Btn_Download");
    EXPECT_EQ(folderChoices, 1);
    EXPECT_FALSE(Visible(L"Btn_Download"));
    EXPECT_TRUE(Visible(L"progress_download"));

    // Every report waits for the window, so the download stands still between two turns of this
    // loop.
    std::set<int> seen;
    bool shot = false;
    // The turn cap ends the loop should Finished never become true. The wait below then decides.
    for (int turn = 0; turn < 1000000 && !Finished(); ++turn) {
        uilib::TestDriver::Pump();
        seen.insert(Bar()->GetValue());
        if (!shot && Bar()->GetValue() >= 30 && !Finished()) {
            ui_test::SaveShot(W(), "download-progress");
            shot = true;
        }
    }
    // The plain clock comes back before the final wait, so the 10 s limit is measured in real
    // time.
    platform::SetClock(windowClock);
    ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 10000));
    EXPECT_TRUE(shot) << "the bar was seen part way";
    // More than two values means at least three were seen, for example 0, some value on the way,
    // and 100.
    EXPECT_GT(seen.size(), 2u) << "the bar moved in steps";
    EXPECT_EQ(Bar()->GetValue(), 100);
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(testing_env::ReadFile(Package()), server->Behaviour().packageContent);
    EXPECT_EQ(W().shared_->noDeviceFlag, 1) << "the auto-exit watch counts again";
}

// One way the download can fail, named for the instantiated test.
struct FailureCase {
    const char* what;
    std::function<void(ServiceBehaviour&)> change;
    bool otherCa;   // the client trusts another authority than the service's
    bool fileStays; // a complete package that failed its check stays for the user
};

class DownloadFailureTest : public VersionDownloadTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailureTest, EachFailureShowsTheOnePopupAndGivesTheButtonBack) {
    const FailureCase& c = GetParam();
    Configure(c.change);
    if (c.otherCa) {
        static const TestCertificateAuthority stranger("Someone Else's CA");
        platform::SetEnv(kUpdateCaBundleVariable, WritePem(stranger, "other-ca.pem"));
    }
    StartOnVersionPage();
    Click(L"Btn_Download");
    ASSERT_TRUE(WaitUntil([&] { return Finished(); }, 10000));
    // Settle lets the popup that follows the finish appear before the count is taken.
    Settle();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].text, LookupText(L"Version_Download_Err"));
    EXPECT_EQ(popups[0].kind, 0);
    EXPECT_EQ(popups[0].title, L"");
    // The file stays only when the whole package arrived and failed its check: the two digest
    // cases. A short, refused or unchecked download leaves no file.
    EXPECT_EQ(std::filesystem::exists(Package()), c.fileStays);
    EXPECT_EQ(W().shared_->noDeviceFlag, 1);
}

// Each case's `what` becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Failures, DownloadFailureTest,
    ::testing::Values(
        FailureCase{"WrongDigest", [](ServiceBehaviour& b) { b.md5 = std::string(32, '0'); }, false,
                    true},
        FailureCase{"DigestInCapitals", [](ServiceBehaviour& b) { b.md5Uppercase = true; }, false,
                    true},
        FailureCase{"CutShort", [](ServiceBehaviour& b) { b.cutShortBy = 5; }, false, false},
        FailureCase{"RefusedCertificate", [](ServiceBehaviour&) {}, true, false},
        FailureCase{"CheckRefused", [](ServiceBehaviour& b) { b.tokenStateMsg = "failure"; }, false,
                    false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.what; });

TEST_F(VersionDownloadTest, ACancelledFolderChoiceDoesNothing) {
    StartOnVersionPage();
    cancelFolder = true;
    Click(L"Btn_Download");
    EXPECT_EQ(folderChoices, 1);
    // Gives queued work 100 ms to run before checking that nothing happened.
    ui_test::Pump(100);
    EXPECT_TRUE(Finished());
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(server->Requests().empty()) << "no check, no download";
    EXPECT_EQ(Page(), Page_Version);
}

} // namespace
