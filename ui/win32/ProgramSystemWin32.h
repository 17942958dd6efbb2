#pragma once
// The real system services of KelmoraFp's entry on Windows: the named mutex, the first
// instance's window found by its class and raised, COM and OLE, the program's own resources
// (the skin, the fonts and the icon) and the plain message box.
#include "shell/KelmoraFpMain.h"

#include <string>

class ProgramSystem : public KelmoraFpSystem {
public:
    ProgramSystem() = default;
    ~ProgramSystem() override = default; // the mutex is the system's to release at the end
    ProgramSystem(const ProgramSystem&) = delete;
    ProgramSystem& operator=(const ProgramSystem&) = delete;

    void MakeWindowTopmost(std::wstring_view className, std::wstring_view title) override;
    void RaiseWindow(std::wstring_view className, std::wstring_view title) override;
    MutexResult CreateInstanceMutex(std::wstring_view name) override;
    // A later start finds the window by its class: nothing to listen for.
    void ListenForSecondStart(void*) override {}
    bool InitializeCom() override;
    void UninitializeCom() override;
    std::optional<std::string> LoadResource(int id, const char* type) override;
    void ShowMessageBox(std::wstring_view text, std::wstring_view caption) override;
};

// The bytes of resource `id` of `type` in `module` (null: the program); "ICON" reads the group
// icon `id` and answers it as an .ico file. nullopt when missing.
std::optional<std::string> LoadModuleResource(void* module, int id, const char* type);
