#pragma once
// An image string of a layout: a plain file name in the skin ("back.png"), or pairs such as
// "file='x.png' corner='20,20,20,20' dest='0,0,10,10' source='0,0,20,20'" (blanks around '='
// allowed, unknown keys ignored).
#include "uilib/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace uilib::core {

struct ParsedImage {
    std::string file;           // UTF-8 entry name in the skin
    Insets corner;              // nine-slice insets; zero: the image is stretched whole
    std::optional<Rect> dest;   // where in the control, relative to its top-left corner
    std::optional<Rect> source; // the part of the image drawn; none: all of it
    friend bool operator==(const ParsedImage&, const ParsedImage&) = default;
};

// nullopt for an empty string (no image) and for pairs without a file.
std::optional<ParsedImage> ParseImageString(std::string_view text);

// An image attribute of a control: the string as the program set it, parsed once.
class ImageString {
public:
    void Set(std::wstring_view text);
    const std::wstring& Text() const { return text_; }
    const std::optional<ParsedImage>& Parsed() const { return parsed_; }
    bool IsEmpty() const { return !parsed_; }

private:
    std::wstring text_;
    std::optional<ParsedImage> parsed_;
};

} // namespace uilib::core
