/*
 * Parses attribute values of layout files from UTF-8 text. Each parser trims blanks first and
 * refuses anything that is not exactly the expected form, giving nullopt rather than a partial
 * value. Rect, Insets and Size share Numbers, which splits on commas and checks each part with
 * ParseInt and the coordinate bound.
 */
#include "uilib/core/LayoutValues.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace uilib::core {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<Argb> ParseColor(std::string_view text) {
    std::string_view t = Trimmed(text);
    if (t.starts_with('#'))
        t.remove_prefix(1);
    else if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        t.remove_prefix(2);
    // Only 6 or 8 hex digits pass: "#FF8000" becomes 0xFFFF8000 with alpha forced to FF,
    // "#80FF8000" stays 0x80FF8000, and "#F80" is refused.
    if (t.size() != 6 && t.size() != 8)
        return std::nullopt;
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, 16);
    // from_chars must consume every character; 8 hex digits always fit uint32_t.
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return t.size() == 6 ? (0xFF000000u | value) : value;
}

std::optional<int> ParseInt(std::string_view text) {
    std::string_view t = Trimmed(text);
    // from_chars accepts a '-' but not a '+', so a leading '+' is removed here; "+" alone is then
    // empty and refused, and a value beyond int gives an error code and nullopt.
    if (t.starts_with('+'))
        t.remove_prefix(1);
    if (t.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

namespace {
template <size_t N> std::optional<std::array<int, N>> Numbers(std::string_view text) {
    std::array<int, N> v{};
    for (size_t i = 0; i < N; ++i) {
        const size_t comma = text.find(',');
        // Every part but the last must end with a comma, and the last must not. "1,2,3" for four
        // numbers fails at the third part, and "1,2,3,4,5" fails at the fourth, where a comma
        // remains.
        if ((comma == std::string_view::npos) != (i == N - 1))
            return std::nullopt; // too few or too many parts
        // Each part goes through ParseInt, so blanks around a number are allowed ("1, 2 ,3,4"),
        // but an empty part is not.
        const auto n = ParseInt(text.substr(0, comma));
        if (!n || *n < -kLargestCoordinate || *n > kLargestCoordinate)
            return std::nullopt;
        v[i] = *n;
        if (comma != std::string_view::npos)
            text.remove_prefix(comma + 1);
    }
    return v;
}
} // namespace

std::optional<Rect> ParseRect(std::string_view text) {
    const auto v = Numbers<4>(text);
    if (!v)
        return std::nullopt;
    return Rect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<Insets> ParseInsets(std::string_view text) {
    const auto v = Numbers<4>(text);
    if (!v)
        return std::nullopt;
    return Insets{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

std::optional<Size> ParseSize(std::string_view text) {
    const auto v = Numbers<2>(text);
    // A negative width or height refuses the whole size; it is not clamped.
    if (!v || (*v)[0] < 0 || (*v)[1] < 0)
        return std::nullopt;
    return Size{(*v)[0], (*v)[1]};
}

bool ParseBool(std::string_view text) {
    const std::string_view t = Trimmed(text);
    // Setting bit 0x20 folds ASCII upper case to lower, so "TRUE" and "True" pass; for these four
    // letters, no other character matches.
    if (t.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if ((t[i] | 0x20) != "true"[i])
            return false;
    return true;
}

} // namespace uilib::core
