#pragma once
// The library's process-wide part, the same on every surface: the skin, the program's
// resources, the message loop with its quit code, and the modal hook tests answer popups with.
// UI thread, except PostQuit.
#include <functional>
#include <string>

namespace uilib::core {

class CWindowWnd;
class SkinArchive;
struct LoopRun;

class Library {
public:
    static SkinArchive& Skin();

    // Where SetIcon and the program find their resources: the bytes of resource `id` of `type`
    // ("ICON", ...), empty when missing.
    using ResourceLoader = std::function<std::string(int id, const char* type)>;
    static void SetResourceLoader(ResourceLoader loader);
    static std::string LoadResource(int id, const char* type);

    // Runs until the quit message; returns its code at once when it was already posted.
    static int MessageLoop();
    // Posts the quit message (any thread): the message loop and every modal run end.
    static void PostQuit(int code);
    static bool QuitPosted();
    static int QuitCode();
    // Clears the quit message (tests, and the library's end).
    static void ResetQuit();

    // Runs the surface's loop for `run`, ended by the quit message too.
    static void RunLoop(LoopRun& run);

    // Called on the UI thread each time a modal run starts (the window shown, its loop
    // running), so that a test can answer a popup without a person. Empty: none.
    using ModalHook = std::function<void(CWindowWnd& window)>;
    static void SetModalHook(ModalHook hook);
    static const ModalHook& CurrentModalHook();
};

} // namespace uilib::core
