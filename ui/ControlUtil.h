#pragma once
// Changes of optional controls: a layout that lacks the control is skipped, as every use of an
// optional control must.
#include "uilib/CControlUI.h"

#include <string>

template <class T> T* As(CControlUI* control) {
    return dynamic_cast<T*>(control);
}

inline void SetVisible(CControlUI* control, bool visible) {
    if (control)
        control->SetVisible(visible);
}

inline void SetEnabled(CControlUI* control, bool enabled) {
    if (control)
        control->SetEnabled(enabled);
}

// A message label with its text, made visible.
inline void ShowTip(CControlUI* label, const std::wstring& text) {
    if (!label)
        return;
    label->SetText(text);
    label->SetVisible(true);
}
