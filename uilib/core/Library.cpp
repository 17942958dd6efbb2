/*
 * Holds the process-wide state behind Library in file-scope variables: the current surface, the
 * resource loader, the modal hook, and the quit flag and code. RunLoop keeps a list of active runs
 * so that a quit can end each one through the surface. PostQuit records the code once and ends the
 * runs on the UI thread, posting there when called from another thread.
 */
#include "uilib/core/Library.h"

#include "uilib/core/SkinArchive.h"
#include "uilib/core/Surface.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace uilib::core {
namespace {

Surface* surface = nullptr;
Library::ResourceLoader resourceLoader;
Library::ModalHook modalHook;
std::atomic<bool> quitPosted{false};
std::atomic<int> quitCode{0};
std::mutex quitMutex;
std::vector<LoopRun*> runs; // UI thread

void EndAllRuns() {
    // Walks a copy, so changes to runs during ExitLoop cannot disturb the walk; runs already done
    // are passed over.
    for (LoopRun* run : std::vector<LoopRun*>(runs))
        if (!run->done && surface)
            surface->ExitLoop(*run);
}

} // namespace

void SetSurface(Surface* s) {
    surface = s;
}

Surface* CurrentSurface() {
    return surface;
}

SkinArchive& Library::Skin() {
    static SkinArchive skin;
    return skin;
}

void Library::SetResourceLoader(ResourceLoader loader) {
    resourceLoader = std::move(loader);
}

std::string Library::LoadResource(int id, const char* type) {
    return resourceLoader ? resourceLoader(id, type) : std::string();
}

void Library::RunLoop(LoopRun& run) {
    // A quit already posted makes a new run return at once instead of waiting for a quit that has
    // happened; without a surface nothing runs.
    if (!surface || quitPosted)
        return;
    // Registered before the loop starts, so a quit during it reaches this run; it is removed once
    // the loop returns.
    runs.push_back(&run);
    surface->RunLoop(run);
    std::erase(runs, &run);
}

int Library::MessageLoop() {
    LoopRun run;
    RunLoop(run);
    // The code PostQuit recorded, or 0 when none was posted.
    return quitCode;
}

void Library::PostQuit(int code) {
    {
        // The first quit message decides the code.
        std::lock_guard lock(quitMutex);
        // The check and the set happen under one lock, so when threads race, exactly one code
        // wins; later calls change nothing.
        if (quitPosted)
            return;
        quitCode = code;
        quitPosted = true;
    }
    if (!surface)
        return;
    // runs is touched only on the UI thread, so other threads post EndAllRuns there.
    if (surface->IsUiThread())
        EndAllRuns();
    else
        surface->Post(EndAllRuns);
}

bool Library::QuitPosted() {
    return quitPosted;
}

int Library::QuitCode() {
    return quitCode;
}

void Library::ResetQuit() {
    quitPosted = false;
    quitCode = 0;
}

void Library::SetModalHook(ModalHook hook) {
    modalHook = std::move(hook);
}

const Library::ModalHook& Library::CurrentModalHook() {
    return modalHook;
}

} // namespace uilib::core
