#pragma once
// Colours are 32-bit ARGB values, as the layout files write them ("#AARRGGBB").
#include <cstdint>

namespace uilib::core {

using Argb = uint32_t;

constexpr uint8_t Alpha(Argb c) {
    return static_cast<uint8_t>(c >> 24);
}
constexpr uint8_t Red(Argb c) {
    return static_cast<uint8_t>(c >> 16);
}
constexpr uint8_t Green(Argb c) {
    return static_cast<uint8_t>(c >> 8);
}
constexpr uint8_t Blue(Argb c) {
    return static_cast<uint8_t>(c);
}
constexpr Argb Opaque(Argb c) {
    return c | 0xFF000000u;
}
// A colour of alpha 0 is "none": nothing is painted with it.
constexpr bool IsVisibleColor(Argb c) {
    return Alpha(c) != 0;
}

} // namespace uilib::core
