#include "shell/KelmoraFpMain.h"

#include "platform/DeviceWatch.h"
#include "shell/Language.h"
#include "shell/StartupMarks.h"
#include "ui/CMainWnd.h"
#include "uilib/CPaintManagerUI.h"

#include <new>
#include <vector>

namespace {

// The embedded fonts in the order they are added, and the family each stands for in the
// layouts.
struct MemoryFont {
    int resourceId;
    const wchar_t* family;
    int weight; // 100..900, as font files count it
};
constexpr MemoryFont kFonts[] = {
    {145, L"NeutraText-BoldAlt", 700},    {146, L"NeutraText-BookAlt", 400},
    {147, L"NeutraText-DemiAlt", 600},    {148, L"NeutraText-LightAlt", 300},
    {153, L"Helvetica Now Display", 700}, {154, L"Helvetica Now Display Light", 300},
    {155, L"Helvetica Now Micro", 600},   {156, L"Helvetica Now Micro Light", 400},
    {157, L"Helvetica Now Text", 700},    {158, L"Helvetica Now Text Light", 300},
};

constexpr int kSkinResource = 151;
constexpr unsigned kIconResource = 115;

// Adds the fonts in order; the first that is missing or rejected stops the others.
std::vector<int> AddMemoryFonts(KelmoraFpSystem& system) {
    std::vector<int> handles;
    for (const MemoryFont& font : kFonts) {
        const auto data = system.LoadResource(font.resourceId, "OTF");
        const int handle = data ? uilib::AddMemoryFont(*data, font.family, font.weight) : 0;
        if (handle == 0) {
            system.ShowMessageBox(L"加载内存字体错误", L"");
            break;
        }
        handles.push_back(handle);
    }
    return handles;
}

} // namespace

int KelmoraFpMain(KelmoraFpSystem& system, int& argc, char** argv) {
    StartupMark("libraries"); // the process's own start: loading, linking, static data
    ChooseLanguageFile();

    system.MakeWindowTopmost(L"MainWnd", LookupText(L"AppName"));
    if (system.CreateInstanceMutex(L"KelmoraFp") == KelmoraFpSystem::MutexResult::AlreadyExists) {
        // The first instance's window is raised by its own class.
        system.RaiseWindow(L"KelmoraFp", LookupText(L"AppName"));
        return 0;
    }

    if (!system.InitializeCom())
        return 0;
    uilib::StartUi(argc, argv);
    uilib::SetResourceLoader([&system](int id, const char* type) {
        const auto data = system.LoadResource(id, type);
        return data ? *data : std::string();
    });
    StartupMark("application");

    // The library keeps its own copy of the skin archive: this one goes before the window is
    // built, so that the start's memory peak holds the archive once.
    auto skin = system.LoadResource(kSkinResource, "ZIPRES");
    if (!skin || !uilib::SetResourceZip(skin->data(), skin->size()))
        return 0;
    skin.reset();
    StartupMark("skin");

    const std::vector<int> fonts = AddMemoryFonts(system);
    StartupMark("fonts");

    if (auto* window = new (std::nothrow) CMainWnd) {
        window->Create(nullptr, LookupText(L"AppName"), UI_WNDSTYLE_DIALOG, 0, 0, 0, 900, 600);
        window->CenterWindow();
        window->SetIcon(kIconResource);
        StartupMark("window ready");
        system.ListenForSecondStart(window->GetHWND());
        {
            // Volume arrivals and removals reach the window as the device-change message.
            auto volumes = platform::WatchVolumesForWindow(window->GetHWND());
            window->ShowModal(); // the window deletes itself at its end
        }

        uilib::MessageLoop();
        uilib::Term();
        system.UninitializeCom();
    }
    for (int handle : fonts)
        uilib::RemoveMemoryFont(handle);
    return 0;
}

#ifdef KELMORA_FP_EXECUTABLE
#include "ui/ProgramSystem.h"

int main(int argc, char** argv) {
    ProgramSystem system;
    return KelmoraFpMain(system, argc, argv);
}
#endif
