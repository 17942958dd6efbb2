/*
 * Maps a layout file's element name to a newly built control of the matching class, so a layout
 * loader can turn each element into a control before it applies the element's attributes. Names
 * are compared exactly, with case, against a fixed set of class names.
 */
#include "uilib/core/ControlFactory.h"

#include "uilib/core/BoxLayout.h"
#include "uilib/core/Edit.h"
#include "uilib/core/GifAnim.h"
#include "uilib/core/List.h"
#include "uilib/core/Option.h"
#include "uilib/core/Progress.h"
#include "uilib/core/TabLayout.h"
#include "uilib/core/Text.h"

namespace uilib::core {

// An unrecognised name reaches the end and yields nullptr, and so does a name that differs only in
// capitals, such as "button". The caller has to handle that result.
std::unique_ptr<CControlUI> CreateControl(std::string_view c) {
    if (c == "Control")
        return std::make_unique<CControlUI>();
    if (c == "Container")
        return std::make_unique<CContainerUI>();
    if (c == "VerticalLayout")
        return std::make_unique<CVerticalLayoutUI>();
    if (c == "HorizontalLayout")
        return std::make_unique<CHorizontalLayoutUI>();
    if (c == "TabLayout")
        return std::make_unique<CTabLayoutUI>();
    if (c == "Label")
        return std::make_unique<CLabelUI>();
    if (c == "Text")
        return std::make_unique<CTextUI>();
    if (c == "Button")
        return std::make_unique<CButtonUI>();
    if (c == "Option")
        return std::make_unique<COptionUI>();
    if (c == "Edit")
        return std::make_unique<CEditUI>();
    if (c == "Progress")
        return std::make_unique<CProgressUI>();
    if (c == "List")
        return std::make_unique<CListUI>();
    if (c == "GifAnim")
        return std::make_unique<CGifAnimUI>();
    return nullptr;
}

} // namespace uilib::core
