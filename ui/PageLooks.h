#pragma once
// The looks of the main window's pages as data: one row per control with its text key and its
// appearance in the normal and the dark display mode, applied by ApplyLooks. Only what depends
// on the program's state at run time (the version texts, the home page's capacity, the
// fingerprint list, the security switches) is left to code.
#include "uilib/Forward.h"

#include <cstdint>
#include <optional>
#include <span>

// One display mode's appearance of a control. Absent fields are not touched; an empty image
// string removes the image.
struct Look {
    std::optional<uint32_t> textColor = {};
    std::optional<uint32_t> disabledTextColor = {};
    std::optional<uint32_t> bkColor = {};
    std::optional<uint32_t> nativeEditBkColor = {}; // edits: the editing field's own background
    std::optional<uint32_t> listItemBkColor = {};   // lists: the selected and the hot item
    const wchar_t* bkImage = nullptr;
    const wchar_t* foreImage = nullptr;
    const wchar_t* normalImage = nullptr; // buttons and options
    const wchar_t* pushedImage = nullptr;
    const wchar_t* disabledImage = nullptr;
    const wchar_t* selectedImage = nullptr; // options
};

// A control's appearance in both display modes.
struct Style {
    Look normal;
    Look dark;
};

// What entering its page does to a control besides texts and looks.
enum class OnEntry : uint8_t { Nothing, Show, Hide, Enable, Disable, Empty, Unselect };

struct ControlLook {
    const wchar_t* control;           // written as ControlName(L"...")
    const wchar_t* textKey = nullptr; // TextKey(L"..."); none: the text is not touched
    Style style = {};
    const wchar_t* placeholderKey = nullptr; // edits
    OnEntry entry = OnEntry::Nothing;
    bool whenPresent = false; // the layout may lack it; every other control must be there
    // Rows of one group (non-zero) are applied only when the layout has all of them.
    uint8_t group = 0;
};

// The rows of a page (0 to 22); empty for other ids.
std::span<const ControlLook> LooksOfPage(unsigned pageId);
// The title bar and the window's background, which follow the display mode on every page.
std::span<const ControlLook> TitleBarLooks();

// Applies the rows for the display mode: entry actions, texts looked up afresh, placeholders,
// colours and images. Controls the layout lacks are skipped.
void ApplyLooks(CPaintManagerUI& pm, std::span<const ControlLook> rows, bool dark);
// True when the layout has every control of the rows that is not marked as present only
// sometimes.
bool HasControlsOf(const CPaintManagerUI& pm, std::span<const ControlLook> rows);
