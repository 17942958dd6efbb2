#pragma once
// The program's services for the tools that run it alone (the screenshot command, the window
// benchmark): always the first instance, nothing to raise, no COM, the embedded resources, and a
// missing font told on standard error instead of in a message box.
#include "shell/KelmoraFpMain.h"
#ifdef _WIN32
#include "ui/win32/ProgramSystemWin32.h"
#else
#include "ui/ProgramResources.h"
#endif

#include <cstdio>

class ToolProgramSystem : public KelmoraFpSystem {
public:
    void MakeWindowTopmost(std::wstring_view, std::wstring_view) override {}
    void RaiseWindow(std::wstring_view, std::wstring_view) override {}
    MutexResult CreateInstanceMutex(std::wstring_view) override { return MutexResult::Created; }
    void ListenForSecondStart(void*) override {}
    bool InitializeCom() override { return true; }
    void UninitializeCom() override {}
    std::optional<std::string> LoadResource(int id, const char* type) override {
#ifdef _WIN32
        return LoadModuleResource(nullptr, id, type);
#else
        return LoadProgramResource(id, type);
#endif
    }
    void ShowMessageBox(std::wstring_view, std::wstring_view) override {
        std::fprintf(stderr, "a font of the program is missing\n");
    }
};
