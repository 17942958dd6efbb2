#pragma once
// Builds a control tree from a layout file of the skin (XML, read with pugixml). A Window file
// also gives the window's own attributes and fonts; an item layout is a single control.
#include "uilib/core/Color.h"
#include "uilib/core/Control.h"
#include "uilib/core/Geometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uilib::core {

class SkinArchive;

// A font the controls refer to by id; size in pixels.
struct FontInfo {
    int id = 0;
    std::wstring name;
    int size = 0;
    bool bold = false;
    bool italic = false;
};

// The attributes of a Window root.
struct WindowInfo {
    Size size;
    int caption = 0; // height of the band the window is dragged by
    int roundCorner = 0;
    bool shadow = false;
    Argb bkColor = 0;
    std::vector<FontInfo> fonts;
};

struct LayoutResult {
    std::unique_ptr<CControlUI> root; // null when the layout was refused
    bool isWindow = false;            // the root element was Window: `window` holds its values
    WindowInfo window;
    std::string error;                 // why it was refused: "file line N: ..."
    std::vector<std::string> warnings; // what was skipped (unknown elements), with lines
};

// Lets a window make its own controls for element names (nullptr: the library's own).
class ControlMaker {
public:
    virtual ~ControlMaker() = default;
    virtual std::unique_ptr<CControlUI> CreateControl(std::string_view className) = 0;
};

class LayoutBuilder {
public:
    // Controls nested deeper than this are refused: building recurses once per level, and a
    // malformed or hostile layout must not run the stack out. Real layouts stay below 20.
    static constexpr int kMaxLayoutDepth = 256;

    static LayoutResult FromXml(std::string_view xml, std::string_view fileName,
                                ControlMaker* maker = nullptr);
    static LayoutResult FromSkin(SkinArchive& skin, std::string_view fileName,
                                 ControlMaker* maker = nullptr);
};

} // namespace uilib::core
