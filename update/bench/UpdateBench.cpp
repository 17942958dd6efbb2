// update_bench [MiB] [runs]: downloads a package (256 MiB, four runs by default) from the local
// update service with the program's client and with curl, and digests the saved file with
// Md5OfFile and with md5sum. Each run does all four, the two of a pair in alternating order (so
// that neither always finds the page cache in the other's wake); the medians and the ratios
// (ours / theirs, below 1.0 is faster) of the wall-clock and the processor times end the report.
#include "TestCertificates.h"
#include "UpdateTestServer.h"
#include "platform/Clock.h"
#include "platform/Socket.h"
#include "update/HttpsClient.h"
#include "update/PackageDownload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Wall-clock seconds since startMs, which is a platform::NowMs reading, so the resolution is one
// millisecond.
double Seconds(uint64_t startMs) {
    return static_cast<double>(platform::NowMs() - startMs) / 1000.0;
}

// Processor time of this thread (the client and Md5OfFile run on it; the service has threads of
// its own) and of the finished child processes (curl, md5sum): on a shared machine they show the
// cost of each side better than the wall clock, which waits for whoever else runs.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Counts only children that have already been waited for. std::system waits for its command, so
// curl and md5sum are included once Run returns.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    // User plus system time, so the figure covers all the work the child did.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Sample {
    double wall = 0;
    double cpu = 0;
};

// Times `work` on the wall clock and on the processor clock of this thread or of the children.
template <typename Work> Sample Measure(bool children, Work work) {
    Sample sample;
    // Both clocks are cumulative, so the same clock is read before and after and the difference is
    // this work's share.
    double cpu = children ? ChildrenCpuSeconds() : ThreadCpuSeconds();
    uint64_t start = platform::NowMs();
    work();
    sample.wall = Seconds(start);
    sample.cpu = (children ? ChildrenCpuSeconds() : ThreadCpuSeconds()) - cpu;
    return sample;
}

void Report(const char* what, double mib, const Sample& sample) {
    std::printf("  %-28s %8.2f s  %9.1f MiB/s  (processor %.2f s)\n", what, sample.wall,
                sample.wall > 0 ? mib / sample.wall : 0.0, sample.cpu);
}

// Writes `bytes` of pseudo-random data in 1 MiB blocks, each block continuing the sequence of the
// one before.
bool WritePackage(const fs::path& file, uint64_t bytes) {
    FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f)
        return false;
    std::vector<uint64_t> block((1 << 20) / sizeof(uint64_t));
    // xorshift64: a zero state would stay zero under these shifts, so the seed is nonzero.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint64_t done = 0; done < bytes;) {
        for (auto& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        // The last block may be partial; a 2.5 MiB request would be written as 1 MiB, 1 MiB and
        // 0.5 MiB.
        size_t n = static_cast<size_t>(std::min<uint64_t>(bytes - done, 1 << 20));
        if (std::fwrite(block.data(), 1, n, f) != n) {
            std::fclose(f);
            return false;
        }
        done += n;
    }
    // fclose's result counts, since buffered data may first fail to reach the file on close.
    return std::fclose(f) == 0;
}

// Runs a shell command and returns its exit status, or -1.
int Run(const std::string& command) {
    int rc = std::system(command.c_str());
    // A command killed by a signal, or a shell that cannot start, counts as -1.
    return rc == -1 ? -1 : (WIFEXITED(rc) ? WEXITSTATUS(rc) : -1);
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    // An even count averages the middle pair: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Timings {
    std::vector<Sample> client, curl, md5, md5sum;
};

// Picks one field, wall or cpu, of every sample through the member pointer.
double MedianOf(const std::vector<Sample>& samples, double Sample::*field) {
    std::vector<double> values;
    for (const auto& sample : samples)
        values.push_back(sample.*field);
    return Median(values);
}

void Summary(const char* ours, const std::vector<Sample>& a, const char* theirs,
             const std::vector<Sample>& b, double mib) {
    // A side with no samples (curl or md5sum missing) has median 0, and every ratio against it
    // prints as 0.00.
    double x = MedianOf(a, &Sample::wall), y = MedianOf(b, &Sample::wall);
    double xCpu = MedianOf(a, &Sample::cpu), yCpu = MedianOf(b, &Sample::cpu);
    std::printf("  %-24s %6.2f s %7.1f MiB/s | %-8s %6.2f s %7.1f MiB/s | ratio %.2f\n", ours, x,
                x > 0 ? mib / x : 0.0, theirs, y, y > 0 ? mib / y : 0.0, y > 0 ? x / y : 0.0);
    std::printf("  %-24s %6.2f s processor    | %-8s %6.2f s processor    | ratio %.2f\n", "", xCpu,
                theirs, yCpu, yCpu > 0 ? xCpu / yCpu : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // Text that is no number gives 0 and so the usage line. strtoull wraps a leading minus into a
    // huge value, which the upper bound also refuses.
    const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 4;
    // 2000 MiB is 2,097,152,000 bytes, which stays below the 2,147,483,648 bytes that Md5OfFile
    // refuses.
    if (mib == 0 || mib > 2000 || runs < 1 || runs > 100) {
        std::fprintf(stderr, "usage: update_bench [MiB, 1..2000] [runs, 1..100]\n");
        return 2;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("kelmora-update-bench-" + std::to_string(platform::NowMs()));
    fs::create_directories(dir);
    const fs::path package = dir / "package.bin";
    const fs::path ours = dir / "client.bin";
    const fs::path theirs = dir / "curl.bin";
    const fs::path caFile = dir / "ca.pem";

    std::printf("Preparing a %llu MiB package in %s\n", static_cast<unsigned long long>(mib),
                dir.string().c_str());
    TestCertificateAuthority ca;
    // mib << 20 turns MiB into bytes, so 256 gives 268,435,456.
    if (!WritePackage(package, mib << 20) || !ca.WritePem(caFile)) {
        std::fprintf(stderr, "cannot prepare the package or the CA\n");
        return 1;
    }
    platform::StartSockets();
    // The server's certificate names both the host name and the loopback address and is signed by
    // the CA whose file the client and curl are given.
    UpdateTestServer server(ca.IssueServer({"localhost"}, {"127.0.0.1"}));
    ServiceBehaviour behaviour;
    behaviour.packageName = "package.bin";
    behaviour.packageFile = package.string();
    server.SetBehaviour(behaviour);
    if (!server.Start()) {
        std::fprintf(stderr, "cannot start the local service\n");
        return 1;
    }
    const std::string address = server.PackageAddress();
    const double size = static_cast<double>(mib);
    int status = 0;
    Timings t;
    HttpsOptions options;
    // The client trusts only the test CA file, as curl does with --cacert.
    options.caBundle = caFile.string();

    std::printf("Download of %s, then the MD5 of the saved file\n", address.c_str());
    // A failed client download or a differing digest sets status and ends the runs.
    for (int run = 0; run < runs && status == 0; ++run) {
        std::printf("Run %d\n", run + 1);
        auto client = [&] {
            // Stays -1 if the download never assigns; any count but the package's exact size fails
            // the run.
            long long saved = -1;
            Sample sample = Measure(false, [&] {
                // Constructing the client falls inside the timed part, as curl's start-up does on
                // its side. There is no progress callback, so only the transfer and the writing
                // are timed.
                HttpInterface http(options);
                saved = http.Download(address, nullptr, nullptr, ours.string());
            });
            if (saved != static_cast<long long>(mib << 20)) {
                std::printf("  client download failed (%lld)\n", saved);
                status = 1;
                return;
            }
            Report("HttpInterface::Download", size, sample);
            t.client.push_back(sample);
        };
        auto curl = [&] {
            int rc = -1;
            Sample sample = Measure(true, [&] {
                rc = Run("curl -sS --fail --cacert '" + caFile.string() + "' -o '" +
                         theirs.string() + "' '" + address + "'");
            });
            // A missing or failing curl only drops its sample, and the run goes on.
            if (rc != 0) {
                std::printf("  curl: not available or failed (exit %d)\n", rc);
                return;
            }
            Report("curl", size, sample);
            t.curl.push_back(sample);
        };
        char digest[33] = {};
        int md5 = -1;
        auto ourMd5 = [&] {
            Sample sample = Measure(
                false, [&] { md5 = Md5OfFile(digest, std::fopen(ours.string().c_str(), "rb")); });
            if (md5 == 0) {
                Report("Md5OfFile", size, sample);
                t.md5.push_back(sample);
            }
        };
        auto md5sum = [&] {
            int rc = -1;
            Sample sample =
                Measure(true, [&] { rc = Run("md5sum '" + ours.string() + "' > /dev/null"); });
            if (rc != 0) {
                std::printf("  md5sum: not available (exit %d)\n", rc);
                return;
            }
            Report("md5sum", size, sample);
            t.md5sum.push_back(sample);
        };
        // Even runs put ours first and odd runs theirs.
        if (run % 2 == 0) {
            client();
            curl();
        } else {
            curl();
            client();
        }
        if (status != 0)
            break;
        if (run % 2 == 0) {
            ourMd5();
            md5sum();
        } else {
            md5sum();
            ourMd5();
        }
        // md5 is still -1 when Md5OfFile failed, and the digest then does not count as the same.
        bool same = md5 == 0 && server.PackageDigest() == digest;
        if (!same) {
            std::printf("  digest %s DIFFERS from the served package's\n", digest);
            status = 1;
        }
    }
    // Only complete runs reach the summary; a failure skips it but still cleans up below.
    if (status == 0) {
        std::printf("Summary over %d runs (%.0f MiB)\n", runs, size);
        Summary("HttpInterface::Download", t.client, "curl", t.curl, size);
        Summary("Md5OfFile", t.md5, "md5sum", t.md5sum, size);
    }

    server.Stop();
    std::error_code ec;
    // The error_code overload reports failure into ec instead of throwing, so a leftover directory
    // does not change the exit status.
    fs::remove_all(dir, ec);
    return status;
}
