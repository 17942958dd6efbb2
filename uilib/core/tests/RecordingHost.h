/*
 * Stands in for ControlHost by counting invalidations and layout requests, logging each
 * notification as its type, sender name (empty when there is no sender) and wParam, and holding
 * one focused control pointer that ControlRemoved clears. SetFocus calls OnFocusChanged only when
 * the focus really moves, first on the old control, then on the new one.
 */
#pragma once
// A window stand-in for control tests: records notifications and keeps the focus.
#include "uilib/core/Control.h"

#include <string>
#include <vector>

namespace uilib::core::testing {

class RecordingHost : public ControlHost {
public:
    struct Event {
        std::wstring type;
        std::wstring sender;
        platform::WParam wParam;
    };

    void Invalidate(const Rect&) override { ++invalidations; }
    void NeedLayout() override { ++layouts; }
    void SendNotify(Notification& n) override {
        events.push_back({n.type, n.sender ? n.sender->GetName() : L"", n.wParam});
    }
    CControlUI* GetFocus() const override { return focus; }
    void SetFocus(CControlUI* control) override {
        CControlUI* old = focus;
        // The field changes before either callback, so a control that asks GetFocus from inside
        // OnFocusChanged already sees the new focus.
        focus = control;
        if (old && old != control)
            old->OnFocusChanged(false);
        if (control && old != control)
            control->OnFocusChanged(true);
    }
    void ControlRemoved(CControlUI* control) override {
        if (focus == control)
            focus = nullptr;
    }

    // "type:sender" of each event, then forgets them.
    std::vector<std::wstring> Take() {
        std::vector<std::wstring> out;
        for (const Event& e : events)
            out.push_back(e.type + L":" + e.sender);
        events.clear();
        return out;
    }

    std::vector<Event> events;
    CControlUI* focus = nullptr;
    int invalidations = 0;
    int layouts = 0;
};

} // namespace uilib::core::testing
