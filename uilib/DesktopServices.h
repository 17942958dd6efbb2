#pragma once
// What the windows ask of the desktop: open a web address in the browser, put text on the
// clipboard, let the user choose a folder. UI thread only. Tests install hooks instead of
// opening browsers and dialogs.
#include "uilib/CWindowWnd.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace uilib {

// Opens the address with the desktop's handler (the browser for http/https/mailto); false
// when nothing could open it.
bool OpenUrl(std::wstring_view url);
bool SetClipboardText(std::wstring_view text);
std::wstring GetClipboardText();
// The folder dialog over `owner`, opened at FolderDialogStart(); nullopt when the user cancels
// or `owner` is ending. The owner's end waits until the dialog has returned.
std::optional<std::wstring> ChooseFolder(CWindowWnd* owner, std::wstring_view title);
// Where the folder dialog opens: the user's downloads folder, else the home folder.
std::wstring FolderDialogStart();

// While installed, the hooks answer instead of the desktop.
void SetOpenUrlHook(std::function<bool(std::wstring_view url)> hook);
void SetChooseFolderHook(std::function<std::optional<std::wstring>(std::wstring_view title)> hook);

} // namespace uilib
