#pragma once
// The program's name for a window's control tree, and the library's process-wide part: the
// surface started over the command line, the skin, memory fonts, the message loop and the
// quit message. UI thread, except PostQuit.
#include "uilib/UiTypes.h"
#include "uilib/core/PaintManager.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

using uilib::core::CPaintManagerUI;

namespace uilib {

// Starts this system's surface (the application object) unless it runs; argc/argv must
// outlive it.
void StartUi(int& argc, char** argv);
// Installs the skin from a zip in memory; false when it is not a zip.
bool SetResourceZip(const void* data, size_t size);
// Adds a font from memory under the family name the layouts use; `weight` picks the face
// (100..900). Returns a handle, 0 when the data is not a font.
int AddMemoryFont(const std::string& data, std::wstring_view family, int weight);
void RemoveMemoryFont(int handle);
// Where SetIcon finds the program's resources.
void SetResourceLoader(std::function<std::string(int id, const char* type)> loader);
// Runs until the quit message; returns its code at once when it was already posted.
int MessageLoop();
// Posts the quit message (any thread): message loops and modal runs end.
void PostQuit(int code);
bool QuitPosted();
// Ends the windows that remain (without their final message), drops the skin and clears the
// quit message.
void Term();

} // namespace uilib
