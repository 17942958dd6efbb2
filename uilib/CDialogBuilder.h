#pragma once
// Builds a control (a list item) from a layout file of the skin, as the program asks for one.
#include "platform/TextCodec.h"
#include "uilib/CControlUI.h"
#include "uilib/core/LayoutBuilder.h"
#include "uilib/core/Library.h"

#include <string_view>

class CDialogBuilder {
public:
    static constexpr int kMaxLayoutDepth = uilib::core::LayoutBuilder::kMaxLayoutDepth;

    // The control of the skin's layout `file`, owned by the caller; nullptr when the file is
    // missing or refused. `maker` makes the window's own controls.
    static CControlUI* Create(std::wstring_view file, uilib::core::ControlMaker* maker = nullptr) {
        return uilib::core::LayoutBuilder::FromSkin(uilib::core::Library::Skin(),
                                                    platform::WideToUtf8(file), maker)
            .root.release();
    }
};
