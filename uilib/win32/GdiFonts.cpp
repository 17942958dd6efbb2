/*
 * Reads a font file's family name, weight and bold flag from its tables, registers the bytes with
 * GDI as a private memory font, and turns the layout's font list into cached HFONTs. AddMemoryFont
 * records each face under the family name the layout uses, so ResolveFamily can map that name to
 * the real face and weight. RemoveMemoryFont drops the record again. WindowFonts::Get picks a font
 * by id, swaps in an installed CJK family for CJK text, and keeps one HFONT per id and family
 * until Set or destruction deletes them all.
 */
#include "uilib/win32/GdiFonts.h"

#include "uilib/win32/GdiTextRuns.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <vector>

namespace uilib::win32 {
namespace {

// layoutFamily is the name the layout asks for; face is what the font data itself declares, and
// the two can differ.
struct MemoryFont {
    std::wstring layoutFamily;
    FontFace face;
};
std::map<HANDLE, MemoryFont> memoryFonts;

// Reads past the end give 0, so Be32 and the table walks below stop or fail on cut-off data
// instead of reading outside it.
uint16_t Be16(std::string_view d, size_t at) {
    if (at + 2 > d.size())
        return 0;
    return static_cast<uint16_t>((uint8_t(d[at]) << 8) | uint8_t(d[at + 1]));
}

uint32_t Be32(std::string_view d, size_t at) {
    return (uint32_t(Be16(d, at)) << 16) | Be16(d, at + 2);
}

// The table `tag` of the font: its bytes, empty when absent or cut off.
std::string_view Table(std::string_view d, const char (&tag)[5]) {
    // The record count sits at byte 4, and 16-byte records start at byte 12, each holding a tag,
    // an offset at +8 and a length at +12. For example, record 2 spans bytes 44 to 59.
    const uint16_t count = Be16(d, 4);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t record = 12 + size_t{i} * 16;
        if (record + 16 > d.size())
            break;
        if (d.substr(record, 4) != std::string_view(tag, 4))
            continue;
        const size_t offset = Be32(d, record + 8), length = Be32(d, record + 12);
        // Comparing the length with the size minus the offset keeps offset + length from
        // overflowing.
        if (offset > d.size() || length > d.size() - offset)
            return {};
        return d.substr(offset, length);
    }
    return {};
}

// Name `id` of the Windows platform (Unicode), US English preferred.
std::wstring WindowsName(std::string_view name, uint16_t id) {
    // The count is at byte 2 and the string storage base at byte 4, with 12-byte records from byte
    // 6. Only platform 3, encoding 0 or 1 and the asked id are kept.
    const uint16_t count = Be16(name, 2), strings = Be16(name, 4);
    std::wstring best;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t r = 6 + size_t{i} * 12;
        if (r + 12 > name.size())
            break;
        if (Be16(name, r) != 3 || Be16(name, r + 2) > 1 || Be16(name, r + 6) != id)
            continue;
        const size_t length = Be16(name, r + 8), offset = size_t{strings} + Be16(name, r + 10);
        if (offset + length > name.size())
            continue;
        std::wstring text;
        // Each byte pair becomes one UTF-16 unit; an odd trailing byte is dropped.
        for (size_t k = 0; k + 1 < length; k += 2)
            text += static_cast<wchar_t>(Be16(name, offset + k));
        // The first US English match returns at once. Otherwise the first match in any language is
        // kept.
        if (Be16(name, r + 4) == 0x409)
            return text;
        if (best.empty())
            best = text;
    }
    return best;
}

bool SameFamily(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

bool HasKana(std::wstring_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](wchar_t c) { return c >= 0x3040 && c <= 0x30FF; });
}

// Returning 0 stops the enumeration at the first face; the flag carries the answer.
int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool Installed(const wchar_t* family) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // The query is zeroed, so copying at most LF_FACESIZE - 1 characters keeps the name
    // terminated. Longer names are cut.
    wcsncpy(query.lfFaceName, family, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &query, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// The first installed family of a list, looked for once.
std::wstring FirstInstalled(std::initializer_list<const wchar_t*> families) {
    for (const wchar_t* family : families)
        if (Installed(family))
            return family;
    return {};
}

} // namespace

// The data needs one of three version tags and a non-empty family (name id 1), or the result is
// nullopt. Weight and bold style are read only when the OS/2 table is long enough; otherwise they
// keep FontFace's defaults.
std::optional<FontFace> ReadFontFace(std::string_view data) {
    const uint32_t version = Be32(data, 0);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ && version != 0x74727565u)
        return std::nullopt;
    FontFace face;
    face.family = WindowsName(Table(data, "name"), 1);
    if (face.family.empty())
        return std::nullopt;
    const std::string_view os2 = Table(data, "OS/2");
    if (os2.size() >= 6)
        face.weight = std::clamp<int>(Be16(os2, 4), 1, 1000);
    if (os2.size() >= 64)
        face.boldStyle = (Be16(os2, 62) & 0x20) != 0;
    return face;
}

HANDLE AddMemoryFont(std::string_view data, std::wstring_view layoutFamily) {
    const std::optional<FontFace> face = ReadFontFace(data);
    if (!face || data.empty())
        return nullptr;
    // The system keeps its own copy of the bytes.
    std::string copy(data);
    DWORD count = 0;
    HANDLE handle =
        AddFontMemResourceEx(copy.data(), static_cast<DWORD>(copy.size()), nullptr, &count);
    // count is the number of faces installed. A handle with none is released at once.
    if (!handle || count == 0) {
        if (handle)
            RemoveFontMemResourceEx(handle);
        return nullptr;
    }
    memoryFonts[handle] = {std::wstring(layoutFamily), *face};
    return handle;
}

// Only handles recorded by AddMemoryFont are released; an unknown or already removed handle does
// nothing.
void RemoveMemoryFont(HANDLE handle) {
    if (memoryFonts.erase(handle))
        RemoveFontMemResourceEx(handle);
}

// Starts from the layout's name at FW_NORMAL. The first registered font, in map order, whose
// layout family matches ignoring case replaces it.
FontFace ResolveFamily(std::wstring_view layoutFamily, bool bold) {
    FontFace face{std::wstring(layoutFamily), FW_NORMAL};
    for (const auto& [handle, font] : memoryFonts) {
        if (SameFamily(font.layoutFamily, layoutFamily)) {
            face = font.face;
            break;
        }
    }
    // Bold raises a lighter face to FW_BOLD; a heavier face keeps its own weight.
    if (bold && face.weight < FW_BOLD) {
        face.weight = FW_BOLD;
        face.boldStyle = true; // the layout asks for it: thickened where the face is lighter
    }
    return face;
}

bool HasCjk(std::wstring_view text) {
    return std::any_of(text.begin(), text.end(), IsCjk);
}

std::wstring CjkFamily(std::wstring_view text) {
    // Japanese text needs Japanese glyph shapes; everything else CJK is Chinese here.
    static const std::wstring japanese =
        FirstInstalled({L"Yu Gothic UI", L"Meiryo UI", L"Meiryo", L"MS UI Gothic", L"MS Gothic"});
    // Each list is searched once, on the first call, and the result is kept for later calls.
    static const std::wstring chinese =
        FirstInstalled({L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun", L"Noto Sans CJK SC",
                        L"WenQuanYi Micro Hei", L"Droid Sans Fallback"});
    // Kana text gets the Japanese family; other CJK text gets the Chinese one. Each falls back to
    // the other, and the result is empty when neither is installed, in which case Make keeps the
    // resolved family.
    if (HasKana(text) && !japanese.empty())
        return japanese;
    return chinese.empty() ? japanese : chinese;
}

WindowFonts::~WindowFonts() {
    for (const auto& [key, font] : made_)
        DeleteObject(font);
}

void WindowFonts::Set(const std::vector<core::FontInfo>& fonts, double scale) {
    // A non-positive scale counts as 1. Every HFONT handed out before is deleted here, so callers
    // must not keep one across Set.
    scale_ = scale > 0 ? scale : 1.0;
    for (const auto& [key, font] : made_)
        DeleteObject(font);
    made_.clear();
    infos_ = fonts;
}

// The lookup tries the asked id, then id 0, then the first entry, and finally a built-in Tahoma at
// 14 when the list is empty.
const core::FontInfo& WindowFonts::Info(int id) const {
    static const core::FontInfo fallback{0, L"Tahoma", 14, false, false};
    auto it = std::find_if(infos_.begin(), infos_.end(),
                           [id](const core::FontInfo& f) { return f.id == id; });
    if (it == infos_.end())
        it = std::find_if(infos_.begin(), infos_.end(),
                          [](const core::FontInfo& f) { return f.id == 0; });
    if (it == infos_.end())
        it = infos_.begin();
    return it == infos_.end() ? fallback : *it;
}

HFONT WindowFonts::Make(const core::FontInfo& info, const std::wstring& cjkFamily) {
    FontFace face = ResolveFamily(info.name, info.bold);
    if (!cjkFamily.empty())
        face.family = cjkFamily;
    // For example, size 14 at scale 1.5 gives lfHeight -21, and a size of 0 or less counts as 14.
    // A 600-weight face without the bold flag is asked for at FW_MEDIUM.
    LOGFONTW font{};
    // The character height in pixels.
    font.lfHeight = -static_cast<LONG>(std::lround((info.size > 0 ? info.size : 14) * scale_));
    // The face name already picks the face (a legacy family has one face per style). A weight
    // above medium asked of a face that is not its family's bold one (a semibold face on its
    // own) would be thickened by GDI on top of its own weight.
    font.lfWeight = face.boldStyle ? face.weight : std::min(face.weight, int{FW_MEDIUM});
    font.lfItalic = info.italic;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY; // not ClearType: the picture is also grabbed
    wcsncpy(font.lfFaceName, face.family.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// The key uses the resolved id plus the CJK family. So unknown ids share their fallback's font,
// and one id yields separate fonts for Latin and CJK text. Returned fonts stay owned here.
HFONT WindowFonts::Get(int id, std::wstring_view text) {
    const core::FontInfo& info = Info(id);
    const std::wstring cjk = HasCjk(text) ? CjkFamily(text) : std::wstring();
    const auto key = std::make_pair(info.id, cjk);
    if (auto it = made_.find(key); it != made_.end())
        return it->second;
    HFONT font = Make(info, cjk);
    made_[key] = font;
    return font;
}

} // namespace uilib::win32
