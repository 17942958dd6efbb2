// kelmora-a11y-tree: what a Windows screen reader reads of a running program's windows. Finds
// the shown top-level windows of a class (KelmoraFp's main window by default), asks each for its
// client area's IAccessible and prints the tree as indented text: role, "name", states and value.
// With --press NAME it presses (default action) the first object so named instead.
//
//   kelmora-a11y-tree [--class NAME] [--wait SECONDS] [--press NAME] [--all]
//
// --all also lists hidden windows and objects out of view. Exit status: 0 done, 1 no object to
// press, 2 no window.
#include "platform/Clock.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Options {
    std::wstring windowClass = L"KelmoraFp";
    std::wstring press;
    int waitSeconds = 0;
    bool all = false;
};

void Print(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

VARIANT Self() {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

std::wstring Take(BSTR text) {
    std::wstring out = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

std::wstring RoleText(IAccessible* a) {
    VARIANT role;
    VariantInit(&role);
    if (a->get_accRole(Self(), &role) != S_OK || role.vt != VT_I4)
        return L"?";
    wchar_t text[128] = {};
    GetRoleTextW(static_cast<DWORD>(role.lVal), text, 128);
    return text;
}

long State(IAccessible* a) {
    VARIANT state;
    VariantInit(&state);
    return a->get_accState(Self(), &state) == S_OK && state.vt == VT_I4 ? state.lVal : 0;
}

std::wstring StateText(long state) {
    std::wstring out;
    for (long bit = 1; bit != 0 && bit <= STATE_SYSTEM_HASPOPUP; bit <<= 1) {
        if (!(state & bit))
            continue;
        wchar_t text[128] = {};
        GetStateTextW(static_cast<DWORD>(bit), text, 128);
        out += (out.empty() ? L"" : L", ") + std::wstring(text);
    }
    return out;
}

// The object's children (the program's are all objects of their own).
std::vector<IAccessible*> Children(IAccessible* a) {
    std::vector<IAccessible*> out;
    long count = 0;
    if (a->get_accChildCount(&count) != S_OK)
        return out;
    for (long i = 1; i <= count; ++i) {
        VARIANT index;
        index.vt = VT_I4;
        index.lVal = i;
        IDispatch* dispatch = nullptr;
        IAccessible* child = nullptr;
        if (a->get_accChild(index, &dispatch) == S_OK && dispatch) {
            dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&child));
            dispatch->Release();
        }
        if (child)
            out.push_back(child);
    }
    return out;
}

// Prints `a` and what is under it; presses the first object named `press` instead when one is
// asked for. True once pressed.
bool Walk(IAccessible* a, int depth, const Options& options) {
    BSTR name = nullptr;
    a->get_accName(Self(), &name);
    const std::wstring own = Take(name);
    const long state = State(a);
    if ((state & STATE_SYSTEM_INVISIBLE) && !options.all && depth > 0)
        return false;
    if (!options.press.empty() && own == options.press)
        return SUCCEEDED(a->accDoDefaultAction(Self()));
    if (options.press.empty()) {
        std::wstring line(static_cast<size_t>(depth) * 2, L' ');
        line += RoleText(a) + L" \"" + own + L"\"";
        if (const std::wstring states = StateText(state); !states.empty())
            line += L" [" + states + L"]";
        BSTR value = nullptr;
        if (a->get_accValue(Self(), &value) == S_OK)
            line += L" = \"" + Take(value) + L"\"";
        Print(line + L"\n");
    }
    bool pressed = false;
    for (IAccessible* child : Children(a)) {
        pressed = pressed || Walk(child, depth + 1, options);
        child->Release();
    }
    return pressed;
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM l) {
    auto* found = reinterpret_cast<std::pair<const Options*, std::vector<HWND>>*>(l);
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    if (found->first->windowClass == name && (found->first->all || IsWindowVisible(hwnd)))
        found->second.push_back(hwnd);
    return TRUE;
}

std::vector<HWND> Windows(const Options& options) {
    std::pair<const Options*, std::vector<HWND>> found{&options, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

std::wstring Wide(const char* text) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(size > 0 ? size - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--class" && i + 1 < argc) {
            options.windowClass = Wide(argv[++i]);
        } else if (arg == "--press" && i + 1 < argc) {
            options.press = Wide(argv[++i]);
        } else if (arg == "--wait" && i + 1 < argc) {
            options.waitSeconds = std::atoi(argv[++i]);
        } else if (arg == "--all") {
            options.all = true;
        } else {
            std::fprintf(stderr, "usage: kelmora-a11y-tree [--class NAME] [--wait SECONDS] "
                                 "[--press NAME] [--all]\n");
            return 64;
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<HWND> windows = Windows(options);
    for (int waited = 0; windows.empty() && waited < options.waitSeconds * 10; ++waited) {
        platform::SleepMs(100);
        windows = Windows(options);
    }
    if (windows.empty()) {
        std::fprintf(stderr, "no shown window of class %ls\n", options.windowClass.c_str());
        return 2;
    }
    bool pressed = false;
    for (HWND hwnd : windows) {
        IAccessible* client = nullptr;
        // __uuidof: the IID_IAccessible of mingw-w64's liboleacc.a is not IAccessible's.
        const HRESULT hr =
            AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                       __uuidof(IAccessible), reinterpret_cast<void**>(&client));
        if (FAILED(hr) || !client) {
            std::fprintf(stderr, "window %p: no accessible object (0x%08lx)\n",
                         static_cast<void*>(hwnd), static_cast<unsigned long>(hr));
            continue;
        }
        pressed = Walk(client, 0, options) || pressed;
        client->Release();
        if (pressed)
            break;
    }
    std::fflush(stdout);
    CoUninitialize();
    if (!options.press.empty() && !pressed) {
        std::fprintf(stderr, "nothing named %ls to press\n", options.press.c_str());
        return 1;
    }
    return 0;
}
