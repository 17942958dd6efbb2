/*
 * Parses a drivesim command line and passes each command to the shared simulation calls, printing
 * their results. RunDriveSim makes a Command over the given output and error streams. Run first
 * takes any leading --dir pairs into the folder environment variable, then dispatches on the
 * command word to a private handler. Handlers check argument shape and ranges before calling
 * anything, so a malformed command changes no drive. The exit status is 0 on success, 1 when a
 * simulation call fails (its message is printed), and 2 for a usage mistake.
 */
#include "DriveSimCommand.h"

#include "../sim/SimControl.h"
#include "../sim/SimState.h"
#include "../sim/SimStore.h"
#include "../sim/SystemAccess.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace sim {

namespace {

// The text ends at the fault-kind heading; Run appends one line for each kFaultKinds entry after
// it.
const char* kUsage =
    R"(usage: drivesim [--dir DIR] COMMAND [ARGUMENTS]

Plays the part of the simulated ZEMO SSD Dudur drives that the stand-in bridge library
(libJMUsbDll.so / JMUsbDll.dll) shows to the program. The state is shared through a folder:
--dir DIR, else $KELMORA_SIM_DIR, else the default folder (drivesim status prints it).

Drives:
  attach [--password P] [--product NAME] [--no-short-tail]
                           put a new drive on the bus (locked when a password is given;
                           --product makes it report another product name; --no-short-tail
                           ends its symbol in a longer tail, which the program's home page
                           leaves out); prints its number N
  detach [N]               take drive N off the bus (default: the first drive on the bus)
  plug [N]                 plug drive N in again: it arrives after $KELMORA_SIM_RESET_MS
                           (default 300 ms), locked again when it has a password (default: the
                           first drive off the bus)
  status                   every drive: bus, security state, fingerprint function, enrolled ids,
                           custom-data summary, volume, pending faults
  volume N [--size BYTES] [--used BYTES] [--read-only on|off] [--space-query ok|fail]
                           figures of drive N's open volume; a read-only volume; a volume whose
                           disk space the system cannot tell
  clear                    forget every drive

A chip reset, an unlock (by password or finger) and a plug take the drive off the bus at once;
it comes back after $KELMORA_SIM_RESET_MS of real time, which status counts down.

Fingerprint sensor:
  touch FINGER [--drive N] place a named finger on the sensor; on a locked drive with the
                           fingerprint function on, an enrolled finger unlocks it and any other
                           finger is rejected once (lift it and touch again for another try)
  lift [--drive N]         lift the finger
  similarity N V...        similarity values (decimal or 0x..) of drive N's next captures;
                           above 0x200 the program refuses a capture as too similar
  similarity N clear       back to the default value (0x100)

Faults:
  fault N KIND [COUNT|always]
                           make the next COUNT (default 1) occasions of KIND fail on drive N
  fault N clear            clear drive N's faults
  statusbytes N B1 B2      report raw security status bytes 1 and 2 (0..255, e.g. 0x12 0xFF)
  statusbytes N clear      report the drive's real status again

Fault kinds:
)";

// Accepts a whole decimal string, or a hex one with a 0x or 0X prefix; trailing text, empty input
// or overflow give nullopt. 0x1F gives 31 and 12a fails; 0x alone is read in decimal and fails at
// the x. A leading minus is accepted, so callers check ranges; a plus sign is not.
std::optional<long long> Number(const std::string& text) {
    long long value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        begin += 2;
        base = 16;
    }
    auto [ptr, ec] = std::from_chars(begin, end, value, base);
    if (ec != std::errc() || ptr != end || begin == end)
        return std::nullopt;
    return value;
}

// Drive numbers run from 1 to 1000000; 0 is left out because the handlers use it to mean the
// default drive.
std::optional<int> DriveNumber(const std::string& text) {
    auto n = Number(text);
    if (!n || *n < 1 || *n > 1000000)
        return std::nullopt;
    return int(*n);
}

class Command {
public:
    Command(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    // Exit status 2 marks a command-line mistake, as against 1 from Result for a failed operation.
    int Usage(const std::string& problem) {
        err_ << "drivesim: " << problem << "\n(drivesim --help shows the commands)\n";
        return 2;
    }

    int Result(bool ok, const std::string& error) {
        if (ok)
            return 0;
        err_ << "drivesim: " << error << "\n";
        return 1;
    }

    int Run(std::vector<std::string> args) {
        // Several leading --dir pairs are allowed; each one sets the variable, so the last one
        // wins.
        while (!args.empty() && args[0] == "--dir") {
            if (args.size() < 2)
                return Usage("--dir needs a folder");
            SetEnvText("KELMORA_SIM_DIR", args[1]);
            args.erase(args.begin(), args.begin() + 2);
        }
        if (args.empty())
            return Usage("no command given");
        std::string cmd = args[0];
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (cmd == "help" || cmd == "--help" || cmd == "-h") {
            out_ << kUsage;
            for (int i = 0; i < kFaultKindCount; ++i) {
                std::string name = kFaultKinds[i].name;
                // Pads each name to at least 20 characters plus a space so that descriptions line
                // up, and a longer name still gets one space; a 5-byte name becomes 21 wide.
                name.resize(std::max<size_t>(name.size() + 1, 21), ' ');
                out_ << "  " << name << kFaultKinds[i].description << "\n";
            }
            return 0;
        }
        if (cmd == "attach")
            return Attach(rest);
        if (cmd == "detach" || cmd == "plug")
            return DetachOrPlug(cmd, rest);
        if (cmd == "touch")
            return Touch(rest);
        if (cmd == "lift")
            return Lift(rest);
        if (cmd == "status")
            return Status(rest);
        if (cmd == "volume")
            return Volume(rest);
        if (cmd == "fault")
            return Fault(rest);
        if (cmd == "similarity")
            return Similarity(rest);
        if (cmd == "statusbytes")
            return StatusBytes(rest);
        if (cmd == "clear") {
            if (!rest.empty())
                return Usage("clear takes no arguments");
            std::string error;
            return Result(ClearAll(&error), error);
        }
        return Usage("unknown command '" + cmd + "'");
    }

private:
    int Attach(const std::vector<std::string>& a) {
        std::string password, product;
        bool shortTail = true;
        for (size_t i = 0; i < a.size(); ++i) {
            // A trailing --password or --product without a value falls through to the
            // unexpected-argument error.
            if ((a[i] == "--password" || a[i] == "--product") && i + 1 < a.size()) {
                (a[i] == "--password" ? password : product) = a[i + 1];
                ++i;
            } else if (a[i] == "--no-short-tail") {
                shortTail = false;
            } else {
                return Usage("attach: unexpected '" + a[i] + "'");
            }
        }
        if (password.size() > 31)
            return Usage("attach: a password has at most 31 bytes");
        // A longer product name would be cut by the 64-byte field that AP_GetProductInfo fills.
        if (product.size() > 63)
            return Usage("attach: a product name has at most 63 bytes");
        std::string error;
        int id = sim::Attach(password, product, &error, shortTail);
        // An id of 0 means failure; otherwise the id is printed alone on a line for scripts to
        // read.
        if (!id)
            return Result(false, error);
        out_ << id << "\n";
        return 0;
    }

    int DetachOrPlug(const std::string& cmd, const std::vector<std::string>& a) {
        if (a.size() > 1)
            return Usage(cmd + " takes at most a drive number");
        // 0 stands for the default drive: the first drive on the bus for detach, and the first one
        // off it for plug.
        int drive = 0;
        if (!a.empty()) {
            auto n = DriveNumber(a[0]);
            if (!n)
                return Usage(cmd + ": '" + a[0] + "' is not a drive number");
            drive = *n;
        }
        std::string error;
        // Both calls share one error string, and only the chosen one runs.
        return Result(cmd == "detach" ? Detach(drive, &error) : Plug(drive, &error), error);
    }

    // Parses an optional "--drive N"; false on bad input.
    bool DriveOption(std::vector<std::string>& a, int& drive) {
        drive = 0;
        // Only the first --drive pair is taken out; a second one stays in a, and the caller
        // refuses it as an extra argument.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] == "--drive") {
                if (i + 1 >= a.size())
                    return false;
                auto n = DriveNumber(a[i + 1]);
                if (!n)
                    return false;
                drive = *n;
                a.erase(a.begin() + long(i), a.begin() + long(i) + 2);
                return true;
            }
        return true;
    }

    int Touch(std::vector<std::string> a) {
        int drive;
        if (!DriveOption(a, drive))
            return Usage("touch: --drive needs a drive number");
        // Any non-empty text names a finger; without --drive the drive is 0.
        if (a.size() != 1 || a[0].empty())
            return Usage("touch needs exactly one finger name");
        std::string error;
        return Result(sim::Touch(a[0], drive, &error), error);
    }

    int Lift(std::vector<std::string> a) {
        int drive;
        if (!DriveOption(a, drive) || !a.empty())
            return Usage("lift takes only --drive N");
        std::string error;
        return Result(sim::Lift(drive, &error), error);
    }

    int Status(const std::vector<std::string>& a) {
        if (!a.empty())
            return Usage("status takes no arguments");
        std::string text, error;
        // On failure nothing goes to out, only the error.
        if (!StatusText(text, &error))
            return Result(false, error);
        out_ << text;
        return 0;
    }

    int Volume(const std::vector<std::string>& a) {
        if (a.empty())
            return Usage("volume needs a drive number");
        auto drive = DriveNumber(a[0]);
        if (!drive)
            return Usage("volume: '" + a[0] + "' is not a drive number");
        const char* syntax =
            "volume N [--size BYTES] [--used BYTES] [--read-only on|off] [--space-query ok|fail]";
        VolumeSettings settings;
        // Options come in pairs from index 1. A last option without a value gives the syntax
        // message, and a repeated option keeps its later value.
        for (size_t i = 1; i < a.size(); i += 2) {
            if (i + 1 >= a.size())
                return Usage(syntax);
            const std::string& option = a[i];
            const std::string& value = a[i + 1];
            if (option == "--size" || option == "--used") {
                auto n = Number(value);
                // Negative counts are refused; the largest accepted is the top of long long.
                if (!n || *n < 0)
                    return Usage("volume: '" + value + "' is not a byte count");
                (option == "--size" ? settings.size : settings.used) = uint64_t(*n);
            } else if (option == "--read-only" && (value == "on" || value == "off")) {
                settings.readOnly = value == "on";
            } else if (option == "--space-query" && (value == "ok" || value == "fail")) {
                settings.spaceQueryFails = value == "fail";
            } else {
                return Usage(syntax);
            }
        }
        // Checked after the loop because a bare volume 3 runs no pass of it.
        if (a.size() < 2)
            return Usage("volume needs --size, --used, --read-only or --space-query");
        std::string error;
        return Result(SetVolume(*drive, settings, &error), error);
    }

    int Fault(const std::vector<std::string>& a) {
        if (a.size() < 2 || a.size() > 3)
            return Usage("fault N KIND [COUNT|always], or fault N clear");
        auto drive = DriveNumber(a[0]);
        if (!drive)
            return Usage("fault: '" + a[0] + "' is not a drive number");
        std::string error;
        // clear is a command only in the two-argument form; with a count it goes on to the kind
        // check.
        if (a[1] == "clear" && a.size() == 2)
            return Result(ClearFaults(*drive, &error), error);
        if (!IsFaultKind(a[1]))
            return Usage("fault: unknown kind '" + a[1] + "'");
        int count = 1;
        if (a.size() == 3) {
            auto n = Number(a[2]);
            // always is stored as -1; Number is still called for it, but its result is not used in
            // that case.
            if (a[2] == "always")
                count = -1;
            else if (!n || *n < 1 || *n > 1000000)
                return Usage("fault: the count must be 1 or more, or 'always'");
            else
                count = int(*n);
        }
        return Result(SetFault(*drive, a[1], count, &error), error);
    }

    int Similarity(const std::vector<std::string>& a) {
        if (a.size() < 2)
            return Usage("similarity N V..., or similarity N clear");
        auto drive = DriveNumber(a[0]);
        if (!drive)
            return Usage("similarity: '" + a[0] + "' is not a drive number");
        std::vector<uint16_t> values;
        // clear sends an empty list, which SetSimilarity takes as the reset. In similarity 2 clear
        // 5, clear is read as a value and refused.
        if (!(a.size() == 2 && a[1] == "clear"))
            for (size_t i = 1; i < a.size(); ++i) {
                auto n = Number(a[i]);
                // Values are kept to 16 bits because the engine sends each one as a low and a high
                // byte.
                if (!n || *n < 0 || *n > 0xFFFF)
                    return Usage("similarity: '" + a[i] + "' is not a value 0..65535");
                values.push_back(uint16_t(*n));
            }
        std::string error;
        return Result(SetSimilarity(*drive, values, &error), error);
    }

    int StatusBytes(const std::vector<std::string>& a) {
        // A missing or bad drive number gives the same usage message as a wrong argument count.
        auto drive = a.empty() ? std::nullopt : DriveNumber(a[0]);
        if (!drive)
            return Usage("statusbytes N B1 B2, or statusbytes N clear");
        std::string error;
        // -1 for both bytes is the clear form; it matches the negative test in
        // AP_GetSecurityStatus, which then reports the real bytes.
        if (a.size() == 2 && a[1] == "clear")
            return Result(SetStatusBytes(*drive, -1, -1, &error), error);
        if (a.size() != 3)
            return Usage("statusbytes N B1 B2, or statusbytes N clear");
        auto b1 = Number(a[1]), b2 = Number(a[2]);
        // Bytes may be written in decimal or hex, as both go through Number.
        if (!b1 || !b2 || *b1 < 0 || *b1 > 255 || *b2 < 0 || *b2 > 255)
            return Usage("statusbytes: bytes are values 0..255");
        return Result(SetStatusBytes(*drive, int(*b1), int(*b2), &error), error);
    }

    std::ostream& out_;
    std::ostream& err_;
};

} // namespace

int RunDriveSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A fresh Command for each call holds only the two streams, so calls share nothing through it.
    return Command(out, err).Run(args);
}

} // namespace sim
