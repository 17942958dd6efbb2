// Image strings and the other attribute values of layout files (colours, rectangles, insets).
// The input is the attribute's text. Properties: an image string names a file or is refused; a
// plain name is that name; what was read, written back in the documented form, reads the same;
// the same holds for a colour, a rectangle and insets.
#include "FuzzInput.h"
#include "uilib/core/ImageSpec.h"
#include "uilib/core/LayoutValues.h"

#include <cstdio>
#include <string>

using namespace uilib::core;

namespace {

std::string Four(int a, int b, int c, int d) {
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
           std::to_string(d);
}

std::string RectText(const Rect& r) {
    return Four(r.x, r.y, r.width, r.height);
}

std::string InsetsText(const Insets& m) {
    return Four(m.left, m.top, m.right, m.bottom);
}

void CheckImageString(std::string_view text) {
    const auto parsed = ParseImageString(text);
    const std::string_view trimmed = Trimmed(text);
    if (trimmed.empty()) {
        FUZZ_CHECK(!parsed);
        return;
    }
    if (trimmed.find('=') == std::string_view::npos) {
        FUZZ_CHECK(parsed && parsed->file == trimmed && parsed->corner.IsZero() && !parsed->dest &&
                   !parsed->source);
    }
    if (!parsed)
        return;
    FUZZ_CHECK(!parsed->file.empty() && parsed->file == Trimmed(parsed->file));
    if (parsed->file.find('\'') != std::string::npos)
        return; // cannot be written back between quotes
    std::string written = "file='" + parsed->file + "'";
    if (!parsed->corner.IsZero())
        written += " corner='" + InsetsText(parsed->corner) + "'";
    if (parsed->dest)
        written += " dest='" + RectText(*parsed->dest) + "'";
    if (parsed->source)
        written += " source='" + RectText(*parsed->source) + "'";
    const auto again = ParseImageString(written);
    FUZZ_CHECK(again && *again == *parsed);
}

void Values(std::string_view text) {
    if (auto color = ParseColor(text)) {
        char written[16];
        std::snprintf(written, sizeof written, "#%08X", static_cast<unsigned>(*color));
        FUZZ_CHECK(ParseColor(written) == color);
    }
    if (auto rect = ParseRect(text))
        FUZZ_CHECK(ParseRect(RectText(*rect)) == rect);
    if (auto insets = ParseInsets(text))
        FUZZ_CHECK(ParseInsets(InsetsText(*insets)) == insets);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckImageString(text);
    Values(text);
    return 0;
}
