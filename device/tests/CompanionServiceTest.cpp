// The companion service check on a scratch data root, with copies of the real stand-in service
// as the processes it looks for and starts.
#include "device/CompanionService.h"
#include "TestEnvironment.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace device_test {
namespace {

namespace fs = std::filesystem;

// Another program's name that differs from the service's only in letter case.
constexpr wchar_t kOtherCasedName[] = L"kelmorafpssdserver.exe";
// What a launch with the unquoted service path would start first: "<root>\ZEMO VEVUV SSD\..."
// read up to its first space, with ".exe" added.
constexpr wchar_t kDecoyName[] = L"ZEMO.exe";

// The parent folders are created first because the stream does not create them, and binary mode
// keeps the bytes unchanged.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Polls in real time: the processes under test run at their own pace.
template <class Done> bool WaitUntil(Done done, uint32_t ms = 30000) {
    // Uses the system clock rather than the installed platform clock, polling every 10 ms until
    // the deadline, 30 seconds by default; returns false on timeout.
    platform::SystemClock clock;
    const uint64_t deadline = clock.NowMs() + ms;
    while (!done()) {
        if (clock.NowMs() > deadline)
            return false;
        clock.SleepMs(10);
    }
    return true;
}

#ifdef _WIN32
// Only Wine's ntdll exports wine_get_version, so finding it tells Wine from Windows.
bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

// Converts the Windows-style name to this platform's program name, so one name works on every
// system. The comparison is exact, letter case included, and an unreadable process list gives no
// ids.
std::vector<uint32_t> ProcessesNamed(std::wstring_view windowsName) {
    const std::wstring name = platform::NativeProgramName(windowsName);
    std::vector<uint32_t> ids;
    if (const auto list = platform::ListProcesses())
        for (const auto& process : *list)
            if (process.exeName == name)
                ids.push_back(process.id);
    return ids;
}

// Points KELMORA_DATA_ROOT at a fresh root for each test and builds a package whose "app" folder
// stands for the main program's folder, with "service" beside it as the source of the files the
// check copies.
class CompanionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset variable is saved as empty, and TearDown restores that empty value.
        savedRoot_ = platform::GetEnv("KELMORA_DATA_ROOT").value_or("");
        root_ = testing_env::MakeTempDir("root");
        platform::SetEnv("KELMORA_DATA_ROOT", platform::PathToUtf8(root_));
        standIn_ =
            platform::ExecutableDir() / platform::NativeProgramName(L"KelmoraFpSSDServer.exe");
        // The main program's folder "app" in its package, beside the service's files.
        package_ = testing_env::MakeTempDir("package");
        // The file contents are distinct, so a test can tell the package's files from an older
        // copy.
        WriteBytes(package_ / "app" / "KelmoraFp.exe", "main program");
        WriteBytes(package_ / "service" / "readme.txt", "service files");
    }

    void TearDown() override {
        // Processes are ended before the data root is restored, while the names still refer to
        // this test's copies.
        EndProcesses();
        platform::SetEnv("KELMORA_DATA_ROOT", savedRoot_);
    }

    // Ends what the test started, whether by name or through the service check.
    void EndProcesses() {
        // Kills by name as well as by id, which also reaches processes that the service check
        // itself started and that are not in started_.
        for (const wchar_t* name : {device::kCompanionProcessName, kOtherCasedName, kDecoyName})
            for (uint32_t id : ProcessesNamed(name))
                platform::TerminateProcessById(id, 1);
        // Waits for the ids the test started, then until the process list shows none of the three
        // names.
        for (uint32_t id : started_)
            platform::WaitProcessExit(id, 10000);
        EXPECT_TRUE(WaitUntil([] {
            return ProcessesNamed(device::kCompanionProcessName).empty() &&
                   ProcessesNamed(kOtherCasedName).empty() && ProcessesNamed(kDecoyName).empty();
        }));
        started_.clear();
    }

    bool HaveStandIn() const { return fs::exists(standIn_); }

    // A copy of the stand-in named `windowsName` in `folder`.
    fs::path PlaceStandIn(const fs::path& folder, std::wstring_view windowsName) {
        fs::create_directories(folder);
        const fs::path program = folder / platform::NativeProgramName(windowsName);
        // Overwriting lets the same name be placed again in a folder that already holds it.
        fs::copy_file(standIn_, program, fs::copy_options::overwrite_existing);
        return program;
    }

    void Install() {
        PlaceStandIn(device::CompanionServicePath().parent_path(), device::kCompanionProcessName);
    }

    // Starts a copy of the stand-in as `windowsName` and waits until the process list shows it.
    void StartAs(std::wstring_view windowsName) {
        // Each start gets its own temporary folder, so copies of the same name never collide.
        const fs::path program = PlaceStandIn(testing_env::MakeTempDir("running"), windowsName);
        const uint32_t id = platform::StartProcess(program);
        ASSERT_NE(id, 0u) << platform::PathToUtf8(program);
        started_.push_back(id);
        // Waits for this very id under the name, not just any process of that name.
        ASSERT_TRUE(WaitUntil([&] {
            const auto ids = ProcessesNamed(windowsName);
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        }));
    }

    fs::path CopyTarget() const {
        return platform::MapProgramDataPath(device::kCompanionCopyTarget);
    }
    fs::path ProgramFolder() const { return package_ / "app"; }

    fs::path root_, package_, standIn_;
    std::vector<uint32_t> started_;

private:
    std::string savedRoot_;
};

// The service counts as installed only when a file is at its path: a folder of that name does not
// count.
TEST_F(CompanionServiceTest, InstalledMeansTheProgramCanBeOpened) {
    EXPECT_FALSE(device::IsServiceInstalled());
    fs::create_directories(device::CompanionServicePath());
    EXPECT_FALSE(device::IsServiceInstalled()) << "a folder of that name is no program";
    fs::remove(device::CompanionServicePath());
    WriteBytes(device::CompanionServicePath(), "service");
    EXPECT_TRUE(device::IsServiceInstalled());
    // The service folder lies under the data root at this fixed path.
    EXPECT_EQ(device::CompanionServicePath().parent_path(),
              root_ / "ZEMO VEVUV SSD" / "Kelmora" / "service");
}

TEST_F(CompanionServiceTest, MissingFilesAreCopiedFromTheFolderAboveTheProgram) {
    // An older file in the target is replaced by the package's file, and the main program's file
    // is copied too.
    WriteBytes(CopyTarget() / "service" / "readme.txt", "an older copy");
    EXPECT_TRUE(device::InstallCompanionFiles(ProgramFolder()));
    EXPECT_EQ(testing_env::ReadFile(CopyTarget() / "service" / "readme.txt"), "service files");
    EXPECT_EQ(testing_env::ReadFile(CopyTarget() / "app" / "KelmoraFp.exe"), "main program");

    // Installed: nothing is copied.
    fs::remove_all(CopyTarget());
    // Once the service program exists, the call succeeds without copying anything.
    WriteBytes(device::CompanionServicePath(), "service");
    EXPECT_TRUE(device::InstallCompanionFiles(ProgramFolder()));
    EXPECT_FALSE(fs::exists(CopyTarget()));

#ifndef _WIN32 // the Windows shell would show its error dialog
    // A copy that cannot be made is reported.
    fs::remove(device::CompanionServicePath());
    // A source folder that does not exist makes the call return false.
    EXPECT_FALSE(device::InstallCompanionFiles(root_ / "no such folder" / "app"));
#endif
}

// Detection must match the exact name: a process whose name differs only in letter case is not the
// service.
TEST_F(CompanionServiceTest, RunningServiceIsFoundByItsExactName) {
    if (!HaveStandIn())
        GTEST_SKIP() << "the companion stand-in KelmoraFpSSDServer was not built";
    EXPECT_FALSE(device::IsServiceRunning());
    StartAs(kOtherCasedName);
    EXPECT_FALSE(device::IsServiceRunning()) << "only letter case differs";
    StartAs(device::kCompanionProcessName);
    EXPECT_TRUE(device::IsServiceRunning());
}

TEST_F(CompanionServiceTest, AsksWhenTheServiceIsNotRunningAndCopiesWhenItIsNotInstalled) {
    if (!HaveStandIn())
        GTEST_SKIP() << "the companion stand-in KelmoraFpSSDServer was not built";
    // Exact is the service's own name, and OtherCase is the name that differs only in letter case.
    enum class Running { None, Exact, OtherCase };
    const struct {
        const char* name;
        Running running;
        bool installed;
        int answer;
        // Expectations.
        bool asked, copied;
    } cases[] = {
        {"running, not installed", Running::Exact, false, 1, false, false},
        {"running and installed", Running::Exact, true, 1, false, false},
        {"installed, declined", Running::None, true, 0, true, false},
        {"not installed, declined", Running::None, false, 0, true, true},
        {"not installed, confirmed", Running::None, false, 1, true, true},
        {"other-cased name runs, declined", Running::OtherCase, true, 0, true, false},
    };
    // Each case starts from an emptied root and ends its processes, so nothing carries over to the
    // next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        if (c.installed)
            Install();
        if (c.running == Running::Exact)
            StartAs(device::kCompanionProcessName);
        if (c.running == Running::OtherCase)
            StartAs(kOtherCasedName);
        int asked = 0;

        // The callback counts the questions and gives the case's answer; the package's "app"
        // folder is the copy source.
        device::EnsureCompanionService(
            [&] {
                ++asked;
                return c.answer;
            },
            ProgramFolder());

        // The check asks only when the exact service is not running, and copies only when the
        // service is not installed, whatever the answer.
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(fs::exists(CopyTarget() / "service" / "readme.txt"), c.copied);
        // Declined, or nothing to start (the copy does not bring the service program).
        if (c.running != Running::Exact) {
            // With no exact service running beforehand, nothing may be running afterwards, whether
            // the user declined or the copy lacked the program.
            EXPECT_FALSE(device::IsServiceRunning());
        }
        EndProcesses();
    }
}

TEST_F(CompanionServiceTest, ConfirmationStartsTheInstalledServiceAndNothingElse) {
    if (!HaveStandIn())
        GTEST_SKIP() << "the companion stand-in KelmoraFpSSDServer was not built";
#ifdef _WIN32
    if (RunningUnderWine())
        GTEST_SKIP() << "under Wine the new console the service is started with can outlive it "
                        "and keep this test's output open, which hangs the run; the start on the "
                        "user's desktop is checked on Windows and, for the POSIX layer, natively";
#endif
    // The service is installed, a decoy named after the unquoted path's first word sits in the
    // root, and an other-cased process runs.
    Install();
    PlaceStandIn(root_, kDecoyName);
    StartAs(kOtherCasedName);
    int asked = 0;

    device::EnsureCompanionService(
        [&] {
            ++asked;
            return 1;
        },
        ProgramFolder());

    EXPECT_EQ(asked, 1);
    // Gives the confirmed start up to 10 seconds to show in the process list.
    const bool started = WaitUntil([] { return device::IsServiceRunning(); }, 10000);
    // No decoy process shows that the service path was launched as a whole.
    EXPECT_TRUE(ProcessesNamed(kDecoyName).empty()) << "the unquoted path's first word ran";
    if (!started) {
#ifdef _WIN32
        // Tell a system that cannot start programs this way from a fault of the check.
        const uint32_t id = platform::LaunchOnUserDesktop(device::CompanionServicePath());
        const DWORD error = GetLastError();
        if (id == 0)
            GTEST_SKIP() << "CreateProcessAsUserW cannot start programs on this system (error "
                         << error << "); the confirmed start is untested here";
#endif
        FAIL() << "the confirmed service did not start";
    }
    // The other-cased process is left alone: exactly one still runs.
    EXPECT_EQ(ProcessesNamed(kOtherCasedName).size(), 1u);
    // An installed service needs no copy.
    EXPECT_FALSE(fs::exists(CopyTarget()));

    // Running now: the next check asks no more.
    device::EnsureCompanionService(
        [&] {
            ++asked;
            return 1;
        },
        ProgramFolder());
    // The count stays at 1 because the check asks nothing while the service runs.
    EXPECT_EQ(asked, 1);
    // Exactly one service process shows that the second check did not start another.
    EXPECT_EQ(ProcessesNamed(device::kCompanionProcessName).size(), 1u);
}

} // namespace
} // namespace device_test
