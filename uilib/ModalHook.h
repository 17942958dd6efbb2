#pragma once
// A hook for tests: called on the UI thread each time a modal run starts (the window shown and
// its loop running), so that a test can answer a popup without a person.
#include "uilib/CWindowWnd.h"
#include "uilib/core/Library.h"

namespace uilib {

using ModalHook = core::Library::ModalHook;
// Replaces the hook (an empty function removes it).
inline void SetModalHook(ModalHook hook) {
    core::Library::SetModalHook(std::move(hook));
}

} // namespace uilib
