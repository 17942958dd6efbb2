#pragma once
// Fonts: the program's memory fonts (AddFontMemResourceEx) under the family names its layouts
// use, the GDI font of a layout's font entry, and the one choice of a system font for Chinese
// and Japanese text, which the Latin memory fonts have no glyphs for. UI thread only.
#include "uilib/core/LayoutBuilder.h"

#include "uilib/win32/WinHeaders.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace uilib::win32 {

// What GDI matches a font by: the family it carries (its legacy name, name id 1) and its
// weight class.
struct FontFace {
    std::wstring family;
    int weight = FW_NORMAL;
    // The face is its family's bold one (OS/2 fsSelection): only then may a weight above
    // medium be asked for without GDI thickening the glyphs itself.
    bool boldStyle = false;
};

// The face of OpenType or TrueType data; nullopt when it is not a font GDI could name.
std::optional<FontFace> ReadFontFace(std::string_view data);

// Adds font data for this process under `layoutFamily` (the name layouts use). Returns the
// handle to remove it with, null when the system refused the data.
HANDLE AddMemoryFont(std::string_view data, std::wstring_view layoutFamily);
void RemoveMemoryFont(HANDLE handle);

// The face a layout family stands for: an added memory font's, else the family itself.
FontFace ResolveFamily(std::wstring_view layoutFamily, bool bold);

// Chinese or Japanese characters in `text`.
bool HasCjk(std::wstring_view text);
// The installed system family CJK text is drawn in ("" when none is installed).
std::wstring CjkFamily(std::wstring_view text);

// A window's fonts by id; -1 (and an unknown id) is the default: id 0, else the first.
class WindowFonts {
public:
    WindowFonts() = default;
    ~WindowFonts();
    WindowFonts(const WindowFonts&) = delete;
    WindowFonts& operator=(const WindowFonts&) = delete;

    // `scale`: screen pixels per layout pixel (the native field draws unscaled; the canvas
    // scales its own drawing).
    void Set(const std::vector<core::FontInfo>& fonts, double scale = 1.0);
    // The font for `text` in entry `id`: the entry's, or the CJK family at its size.
    HFONT Get(int id, std::wstring_view text = {});

private:
    const core::FontInfo& Info(int id) const;
    HFONT Make(const core::FontInfo& info, const std::wstring& cjkFamily);

    std::vector<core::FontInfo> infos_;
    double scale_ = 1.0;
    std::map<std::pair<int, std::wstring>, HFONT> made_;
};

} // namespace uilib::win32
