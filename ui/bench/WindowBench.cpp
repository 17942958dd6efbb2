// kelmora-window-bench [rounds]
// Prints, in one run:
//   - start to first page shown: a process that runs the program's entry (KelmoraFp over one
//     simulated drive) until its window is on screen and painted, beside a process that shows a
//     bare Qt window of the same size; both timed from their start by this process; where the
//     program's time goes (the start's marks: libraries, application, skin, fonts, controls
//     built, drive scan, companion check, window ready, first paint); both resident-memory
//     peaks at that moment;
//   - inside this process, the main window's creation to first paint (the window's own share);
//   - one ShowPage of each page in both display modes, alone and with its repaint.
// A benchmark, not a test: it judges nothing. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise, and refuses the start-up update check locally unless KELMORA_UPDATE_HOST is set.
#include "device/CompanionService.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "shell/KelmoraFpMain.h"
#include "shell/Language.h"
#include "shell/StartupMarks.h"
#include "sim/SimControl.h"
#include "ui/CMainWnd.h"
#include "ui/PageIds.h"
#include "ui/ProgramResources.h"
#include "ui/ToolProgramSystem.h"
#include "uilib/CPaintManagerUI.h"
#include "uilib/ModalHook.h"
#include "uilib/qt/QtWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The Qt widget of a window of the program.
QWidget* WidgetOf(CWindowWnd& window) {
    uilib::qt::QtNativeWindow* native = uilib::qt::QtNativeWindow::Of(window);
    return native ? native->Widget() : nullptr;
}

constexpr const char* kShown = "shown";
constexpr const char* kMark = "mark";
constexpr const char* kMemory = "memory";

// The process's resident-memory peak in KiB (VmHWM), 0 when unknown.
long ResidentPeakKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

// What a child reports once its window is shown: the start's marks, "first paint", and the
// memory peak.
void ReportShown(int width, int height) {
    for (const auto& [phase, us] : StartupMarks())
        std::printf("%s %llu %s\n", kMark, static_cast<unsigned long long>(us), phase.c_str());
    std::printf("%s %llu first paint\n", kMark, static_cast<unsigned long long>(platform::NowUs()));
    std::printf("%s %ld\n", kMemory, ResidentPeakKiB());
    std::printf("%s %d %d\n", kShown, width, height);
    std::fflush(stdout);
}

// Per round of a child: how long each phase took (ms, in order) and the memory peak (KiB).
struct ChildReport {
    std::vector<std::pair<std::string, double>> phases;
    long peakKiB = 0;
};

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Until the window is on screen and has painted once.
void WaitUntilShown(QWidget* widget) {
    while (!widget->windowHandle() || !widget->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    widget->repaint();
    QCoreApplication::processEvents();
}

// Child: the program's entry until its window is shown; then reports and ends at once.
int RunProgramUntilShown(int& argc, char** argv) {
    uilib::SetModalHook([](CWindowWnd& shown) {
        if (!dynamic_cast<CMainWnd*>(&shown)) {
            shown.Close(0); // no popup is expected; none may hold the start
            return;
        }
        QWidget* widget = WidgetOf(shown);
        WaitUntilShown(widget);
        ReportShown(widget->width(), widget->height());
        _exit(0); // the program's end is not timed
    });
    ToolProgramSystem system;
    KelmoraFpMain(system, argc, argv);
    return 1;
}

// Child: a bare Qt window of the given size.
int RunBareUntilShown(int& argc, char** argv, int width, int height) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(width, height);
    window.show();
    WaitUntilShown(&window);
    ReportShown(width, height);
    _exit(0);
}

// Starts this program in a child mode; the time until it reported its window shown, or -1.
double TimeChild(const QStringList& arguments, QSize* size = nullptr,
                 ChildReport* report = nullptr) {
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    uint64_t lastUs = platform::NowUs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The program prints lines of its own (the update client's) before.
    while (child.waitForReadyRead(10000)) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (report && line.startsWith(kMark)) {
                // "mark <us> <phase>": the phase took from the previous mark (or the start).
                const QList<QByteArray> fields = line.split(' ');
                const uint64_t us = fields.size() > 2 ? fields[1].toULongLong() : lastUs;
                const QByteArray phase = line.mid(fields[0].size() + fields[1].size() + 2);
                report->phases.emplace_back(phase.toStdString(), (us - lastUs) / 1000.0);
                lastUs = us;
                continue;
            }
            if (report && line.startsWith(kMemory)) {
                report->peakKiB = line.mid(std::strlen(kMemory) + 1).toLong();
                continue;
            }
            if (!line.startsWith(kShown))
                continue;
            const double ms = Ms(timer);
            const QList<QByteArray> fields = line.trimmed().split(' ');
            if (size && fields.size() == 3)
                *size = QSize(fields[1].toInt(), fields[2].toInt());
            child.waitForFinished(10000);
            return ms;
        }
    }
    child.kill();
    child.waitForFinished();
    return -1;
}

double MainWindowInProcessMs() {
    QElapsedTimer timer;
    timer.start();
    auto* window = new CMainWnd;
    window->Create(nullptr, LookupText(L"AppName"), UI_WNDSTYLE_DIALOG, 0, 0, 0, 900, 600);
    window->CenterWindow();
    window->ShowWindow(true);
    WaitUntilShown(WidgetOf(*window));
    const double ms = Ms(timer);
    delete window; // without its final message: the display mode file stays as it is
    return ms;
}

void PrintPair(const char* what, const std::vector<double>& main, const std::vector<double>& bare) {
    std::printf("%s\n", what);
    std::printf("  main window %9.2f ms\n", Median(main));
    std::printf("  bare window %9.2f ms\n", Median(bare));
    std::printf("  ratio       %9.2f\n", Median(main) / Median(bare));
}

} // namespace

int main(int argc, char** argv) {
    if (!platform::GetEnv("QT_QPA_PLATFORM"))
        platform::SetEnv("QT_QPA_PLATFORM", "offscreen");
    if (!platform::GetEnv("KELMORA_UPDATE_HOST"))
        platform::SetEnv("KELMORA_UPDATE_HOST", "127.0.0.1:1"); // refused at once
    platform::SetEnv("KELMORA_STARTUP_MARKS", "1"); // the children report where their time goes
    if (argc == 2 && std::strcmp(argv[1], "--program") == 0)
        return RunProgramUntilShown(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return RunBareUntilShown(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));

    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // A scratch world: one simulated drive, and the companion service installed and running,
    // as in the field (a missing one would be copied from the folder above the program).
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("kelmora-window-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    platform::SetEnv("KELMORA_SIM_DIR", platform::PathToUtf8(scratch / "sim"));
    platform::SetEnv("KELMORA_DATA_ROOT", platform::PathToUtf8(scratch / "ProgramData"));
    std::string error;
    if (!sim::Attach("", "", &error)) {
        std::fprintf(stderr, "cannot attach a simulated drive: %s\n", error.c_str());
        return 1;
    }
    const auto service = device::CompanionServicePath();
    std::error_code ec;
    std::filesystem::create_directories(service.parent_path(), ec);
    std::filesystem::copy_file(platform::ExecutableDir() /
                                   platform::NativeProgramName(device::kCompanionProcessName),
                               service, ec);
    // Ended, and the scratch world removed, on every way out.
    struct Cleanup {
        uint32_t service;
        std::filesystem::path scratch;
        ~Cleanup() {
            if (service) {
                platform::TerminateProcessById(service, 0);
                platform::WaitProcessExit(service, 5000);
            }
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        }
    } cleanup{platform::StartProcess(service), scratch};

    ChooseLanguageFile();
    uilib::StartUi(argc, argv);
    const auto skin = LoadProgramResource(151, "ZIPRES");
    if (!skin || !uilib::SetResourceZip(skin->data(), skin->size())) {
        std::fprintf(stderr, "this build embeds no skin\n");
        return 1;
    }

    // Processes: the first of each warms the file cache and is not counted.
    QSize size;
    TimeChild({QStringLiteral("--program")}, &size);
    if (size.isEmpty()) {
        std::fprintf(stderr, "the program's window did not show\n");
        return 1;
    }
    const QStringList bareArguments = {QStringLiteral("--bare"), QString::number(size.width()),
                                       QString::number(size.height())};
    TimeChild(bareArguments);
    std::vector<double> mainProcess, bareProcess;
    std::vector<ChildReport> mainReports(rounds), bareReports(rounds);
    for (int i = 0; i < rounds; ++i) {
        mainProcess.push_back(TimeChild({QStringLiteral("--program")}, nullptr, &mainReports[i]));
        bareProcess.push_back(TimeChild(bareArguments, nullptr, &bareReports[i]));
    }
    std::printf("window %dx%d, medians of %d rounds\n", size.width(), size.height(), rounds);
    PrintPair("process start to first page shown:", mainProcess, bareProcess);
    std::printf("where the program's start goes (ms):\n");
    const auto& phases = mainReports.front().phases;
    for (size_t p = 0; p < phases.size(); ++p) {
        std::vector<double> took;
        for (const ChildReport& r : mainReports)
            if (p < r.phases.size() && r.phases[p].first == phases[p].first)
                took.push_back(r.phases[p].second);
        std::printf("  %-17s %9.2f\n", phases[p].first.c_str(), Median(took));
    }
    std::vector<double> mainPeak, barePeak;
    for (int i = 0; i < rounds; ++i) {
        mainPeak.push_back(mainReports[i].peakKiB / 1024.0);
        barePeak.push_back(bareReports[i].peakKiB / 1024.0);
    }
    std::printf("resident memory peak at the first page (MiB):\n");
    std::printf("  main window %9.1f\n", Median(mainPeak));
    std::printf("  bare window %9.1f\n", Median(barePeak));
    std::printf("  ratio       %9.2f\n", Median(mainPeak) / std::max(Median(barePeak), 0.001));

    MainWindowInProcessMs();
    std::vector<double> mainWindow;
    for (int i = 0; i < rounds; ++i)
        mainWindow.push_back(MainWindowInProcessMs());
    std::printf("in one process, main window creation to first paint: %.2f ms\n",
                Median(mainWindow));

    auto* window = new CMainWnd;
    window->Create(nullptr, LookupText(L"AppName"), UI_WNDSTYLE_DIALOG, 0, 0, 0, 900, 600);
    window->ShowWindow(true);
    WaitUntilShown(WidgetOf(*window));
    std::vector<double> call[2][Page_Last + 1], painted[2][Page_Last + 1];
    QElapsedTimer timer;
    for (int mode = 0; mode < 2; ++mode) {
        window->SetDarkMode(mode == 1);
        for (int i = 0; i < rounds; ++i)
            for (unsigned id = 0; id <= Page_Last; ++id) {
                timer.start();
                window->ShowPage(id);
                call[mode][id].push_back(Ms(timer));
                WidgetOf(*window)->repaint();
                painted[mode][id].push_back(Ms(timer));
                QCoreApplication::processEvents();
            }
    }
    std::printf("one ShowPage (ms), alone / with its repaint:\n");
    std::printf("  %-21s %15s %17s\n", "page", "normal", "dark");
    for (unsigned id = 0; id <= Page_Last; ++id)
        std::printf("  %2u %-18s %6.3f / %6.2f   %6.3f / %6.2f\n", id, kPageNames[id],
                    Median(call[0][id]), Median(painted[0][id]), Median(call[1][id]),
                    Median(painted[1][id]));
    delete window;
    return 0;
}
