// drivesim as a person uses it: its command line, and its state shared with another process.
#include "StandIn.h"

#include "drivesim/DriveSimCommand.h"
#include "platform/Paths.h"
#include "sim/SimStore.h"

#include <cstdlib>
#include <sstream>

namespace bridge_test {
namespace {

using DriveSim = StandIn;

// The exit code and everything drivesim wrote to its two streams in one run, so a test can check
// each separately.
struct SimRun {
    int code;
    std::string out, err;
};
// Runs the drivesim command line in this process rather than spawning it, capturing standard
// output and error in string streams.
SimRun Sim(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = sim::RunDriveSim(args, out, err);
    return {code, out.str(), err.str()};
}

// Each attach prints the new drive's number, counting up from 1, so the three attaches here create
// drives 1, 2 and 3.
TEST_F(DriveSim, CommandsChangeTheDrives) {
    EXPECT_EQ(Sim({"attach"}).out, "1\n");
    EXPECT_EQ(Sim({"attach", "--password", "pw", "--product", "Other SSD"}).out, "2\n");
    EXPECT_EQ(Sim({"attach", "--no-short-tail"}).out, "3\n");
    // The byte count is given in hex: 0x100 is 256, which status later shows as "256 of 1000".
    EXPECT_EQ(Sim({"volume", "1", "--size", "1000", "--used", "0x100"}).code, 0);
    EXPECT_EQ(Sim({"volume", "3", "--read-only", "on", "--space-query", "fail"}).code, 0);
    EXPECT_EQ(Sim({"fault", "1", "send-fail", "always"}).code, 0);
    EXPECT_EQ(Sim({"similarity", "1", "0x201", "100"}).code, 0);
    EXPECT_EQ(Sim({"touch", "thumb", "--drive", "1"}).code, 0);
    EXPECT_EQ(Sim({"detach", "2"}).code, 0);

    // Every change above must show in the human-readable status, while the password given to drive
    // 2 must not be printed.
    SimRun status = Sim({"status"});
    ASSERT_EQ(status.code, 0);
    for (const char* part :
         {"drive 1: on the bus", "drive 2: detached", "\"Other SSD\"", "password set, locked",
          "no password (open)", "256 of 1000", "touched by thumb", "send-fail (always)",
          "function off", "checksum valid", "(no short tail)", "read-only",
          "disk space unreadable"})
        EXPECT_NE(status.out.find(part), std::string::npos) << part << "\n" << status.out;
    EXPECT_EQ(status.out.find("pw\n"), std::string::npos);

    // The same changes are read back from the shared state itself, not only from the printed text.
    sim::State s;
    ASSERT_TRUE(sim::Snapshot(s));
    EXPECT_EQ(s.Find(1)->size, 1000u);
    EXPECT_EQ(s.Find(1)->similarity, (std::deque<uint16_t>{0x201, 100}));
    // A fault set to "always" is stored with the count -1.
    EXPECT_EQ(s.Find(1)->faults.at("send-fail"), -1);
    EXPECT_FALSE(s.Find(3)->shortTail);
    EXPECT_TRUE(s.Find(3)->readOnly);
    EXPECT_TRUE(s.Find(3)->spaceQueryFails);

    // With no number, plug takes the first drive that is off the bus, here the detached drive 2.
    // The long return delay keeps it listed as "away" when status runs.
    SetReturnDelayMs(60000); // long enough to be seen away on a slow machine
    EXPECT_EQ(Sim({"plug"}).code, 0) << "plugs the first drive off the bus";
    EXPECT_NE(Sim({"status"}).out.find("drive 2: away (back in"), std::string::npos);
    EXPECT_EQ(Sim({"lift"}).code, 0);
    EXPECT_EQ(Sim({"fault", "1", "clear"}).code, 0);
    // clear removes every drive, after which status reports "no drives".
    EXPECT_EQ(Sim({"clear"}).code, 0);
    EXPECT_NE(Sim({"status"}).out.find("no drives"), std::string::npos);
}

// Usage errors exit with 2. Requests that parse but clash with the current drives exit with 1: a
// missing drive, a drive already on the bus, or a used size larger than the volume.
TEST_F(DriveSim, BadInputIsExplained) {
    // Drive 1 must exist so the cases that name it reach their own checks rather than failing with
    // "no drive 1".
    Sim({"attach"});
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{}, 2, "no command"},
        {{"fly"}, 2, "unknown command 'fly'"},
        {{"attach", "--colour", "red"}, 2, "unexpected '--colour'"},
        {{"attach", "--password", std::string(40, 'x')}, 2, "at most 31 bytes"},
        {{"detach", "x"}, 2, "not a drive number"},
        {{"detach", "9"}, 1, "no drive 9"},
        {{"plug", "1"}, 1, "already on the bus"},
        {{"touch"}, 2, "one finger name"},
        {{"touch", "thumb", "--drive"}, 2, "--drive needs"},
        {{"volume", "1"}, 2, "volume needs --size"},
        {{"volume", "1", "--read-only", "yes"}, 2, "--read-only on|off"},
        {{"volume", "1", "--used", "-5"}, 2, "not a byte count"},
        {{"volume", "1", "--size", "10", "--used", "20"}, 1, "must not exceed"},
        {{"fault", "1", "melt"}, 2, "unknown kind 'melt'"},
        {{"fault", "1", "send-fail", "0"}, 2, "1 or more"},
        {{"similarity", "1", "70000"}, 2, "0..65535"},
        {{"statusbytes", "1", "0x100", "0"}, 2, "0..255"},
        {{"--dir"}, 2, "needs a folder"},
    };
    for (const auto& c : cases) {
        SimRun r = Sim(c.args);
        std::string line;
        // Rebuilds the argument list as one line so a failing case says which command it was.
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_EQ(r.code, c.code) << line;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << line << "\n" << r.err;
    }
    SimRun help = Sim({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* command : {"attach", "detach", "plug", "touch", "lift", "status", "volume",
                                "fault", "similarity", "statusbytes", "no-return", "bad-header"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

// The program (this process, through the library) and drivesim (another process) at once.
TEST_F(DriveSim, AnotherProcessPlaysTheDriveWhileTheLibraryIsInUse) {
    // The tool is looked for in the test executable's own folder, with ".exe" added on Windows.
    std::filesystem::path tool = platform::ExecutableDir() / "drivesim";
#ifdef _WIN32
    tool += ".exe";
#endif
    if (!std::filesystem::exists(tool))
        GTEST_SKIP() << "drivesim is not beside the test executable";
    // One drive is attached by this process before the other process adds more.
    Attach();
    Symbol s = SymbolOfSlot(0);
    auto status = Entry<AP_GetSecurityStatusFn>("AP_GetSecurityStatus");
    std::atomic<bool> polling{true};
    std::atomic<int> failures{0};
    // Keeps asking the library for drive 0's security status until told to stop. Every answer
    // other than 1 counts as a failure, so the shared state must stay readable while the other
    // process rewrites it.
    std::thread program([&] {
        while (polling) {
            unsigned char b[32] = {};
            failures += status(s.text, 3, b) != 1;
        }
    });
    // The tool's path is quoted so a folder name with spaces stays one argument.
    std::string command = "\"";
    command.append(platform::PathToUtf8(tool)).append("\" attach --product Other");
#ifdef _WIN32
    // cmd.exe strips the outer quotes.
    command.insert(command.begin(), '"');
    command.push_back('"');
#endif
    int rc = 0;
    // Runs the attach three times, stopping at the first nonzero exit code.
    for (int i = 0; i < 3 && rc == 0; ++i)
        rc = std::system(command.c_str());
    polling = false;
    program.join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(failures, 0) << "the drive kept answering";
    // The drive from this process plus three from the other: 1 + 3 = 4.
    EXPECT_EQ(Count(), 4) << "every attach of the other process arrived";
}

} // namespace
} // namespace bridge_test
