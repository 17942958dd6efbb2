// kelmora-screenshots DIR [language file]
// Starts the program offscreen (on Windows: on Wine's null driver when there is no display)
// with the texts of a language file (English.ini by default), and writes every page of the main
// window and the message popup, in both display modes, to PNG files in DIR.
#include "platform/Environment.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "shell/KelmoraFpMain.h"
#include "shell/Language.h"
#include "ui/CMainWnd.h"
#include "ui/CPopMSGDailog.h"
#include "ui/PageIds.h"
#include "ui/ToolProgramSystem.h"
#include "uilib/ModalHook.h"
#include "uilib/TestDriver.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

// The locale whose language picks each language file.
const struct {
    const char* file;
    const char* locale;
} kLocales[] = {{"English.ini", "en_US"}, {"Chinese.ini", "zh_CN"}, {"Japan.ini", "ja_JP"},
                {"Deusce.ini", "de_DE"},  {"France.ini", "fr_FR"},  {"Spain.ini", "es_ES"},
                {"Italy.ini", "it_IT"}};

// On Windows the language is the thread's user-interface language, not LANGUAGE. Wine keeps
// its own (from LC_ALL or LANG of the Wine process): a picture set in the wrong language is
// refused rather than written.
bool UseWindowsLanguage(platform::LangId id, const char* locale) {
#ifdef _WIN32
    SetThreadUILanguage(id);
    if (GetThreadUILanguage() != id) {
        std::fprintf(stderr,
                     "the user-interface language is 0x%04x, not 0x%04x (under Wine: run with "
                     "LC_ALL=%s.UTF-8)\n",
                     unsigned(GetThreadUILanguage()), unsigned(id), locale);
        return false;
    }
#else
    (void)id;
    (void)locale;
#endif
    return true;
}

bool Save(CWindowWnd& window, const std::string& file) {
    const bool ok = uilib::TestDriver::Grab(window, file);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", file.c_str());
    return ok;
}

// "07" for 7.
std::string TwoDigits(unsigned n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", n);
    return text;
}

struct Popup {
    const char* name;
    int kind;
    const wchar_t* messageKey;
    const wchar_t* titleKey; // nullptr: no title
};

void RenderAll(CMainWnd& window, const std::string& dir, int& failures) {
    const Popup popups[] = {
        {"kind0", 0, L"Fp_List_AlertDeleteLast", nullptr},
        {"kind0-title", 0, L"Fp_SetUp_CancelAlertContent", L"Fp_SetUp_CancelAlertTitle"},
        {"kind1", 1, L"OtherAlert_AutoExit", nullptr},
        {"kind1-title", 1, L"Unlock_Alert_ToManyCountContent", L"Unlock_Alert_ToManyCountTitle"},
        // The product's name in the message: Latin words inside CJK text.
        {"noserver", 0, L"OtherAlert_NoServer", nullptr},
    };
    // The window saves its mode when it ends: leave the mode the program started with.
    const bool startedDark = window.IsDarkMode();
    for (bool dark : {false, true}) {
        const std::string mode = dark ? "dark" : "normal";
        window.SetDarkMode(dark);
        for (unsigned id = 0; id <= Page_Last; ++id) {
            window.ShowPage(id);
            failures += !Save(window, dir + "/page-" + TwoDigits(id) + "-" + kPageNames[id] + "-" +
                                          mode + ".png");
        }
        window.ShowPage(Page_Disconnected);
        for (const Popup& popup : popups) {
            const std::string base = dir + "/popup-" + popup.name + "-" + mode;
            uilib::SetModalHook([&](CWindowWnd& shown) {
                failures += !Save(shown, base + ".png");
                if (popup.kind == 0 && !popup.titleKey)
                    failures += !Save(window, base + "-over.png");
                shown.Close(1);
            });
            const std::wstring title = popup.titleKey ? LookupText(popup.titleKey) : L"";
            window.ShowMessage(LookupText(popup.messageKey), popup.kind, title);
        }
    }
    uilib::SetModalHook({});
    window.SetDarkMode(startedDark);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s DIR [language file, e.g. Chinese.ini]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::string languageFile = argc == 3 ? argv[2] : "English.ini";
    const char* locale = nullptr;
    for (const auto& entry : kLocales)
        if (languageFile == entry.file)
            locale = entry.locale;
    if (!locale) {
        std::fprintf(stderr, "unknown language file %s\n", languageFile.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(platform::Utf8ToPath(dir), ec);
    if (!std::filesystem::is_directory(platform::Utf8ToPath(dir), ec)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    platform::SetEnv("LANGUAGE", locale);
    if (!UseWindowsLanguage(platform::LangIdFromLocaleName(locale), locale))
        return 2;
    // No drive and no installation of the user's: the pages are shown by id, and a drive found
    // at start-up would bring the companion check's copy and its question.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path(ec) /
        ("kelmora-screenshots-" + std::to_string(std::random_device{}()));
    platform::SetEnv("KELMORA_SIM_DIR", platform::PathToUtf8(scratch / "sim"));
    platform::SetEnv("KELMORA_DATA_ROOT", platform::PathToUtf8(scratch / "data"));
    if (!platform::GetEnv("QT_QPA_PLATFORM"))
        platform::SetEnv("QT_QPA_PLATFORM", "offscreen");

    int failures = 0;
    bool rendered = false;
    uilib::SetModalHook([&](CWindowWnd& shown) {
        auto* window = dynamic_cast<CMainWnd*>(&shown);
        if (!window || rendered)
            return;
        rendered = true;
        RenderAll(*window, dir, failures);
        window->Close(1);
    });
    ToolProgramSystem system;
    KelmoraFpMain(system, argc, argv);
    std::filesystem::remove_all(scratch, ec);
    if (!rendered) {
        std::fprintf(stderr, "the main window did not open (is the skin embedded?)\n");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
