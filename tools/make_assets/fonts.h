#pragma once
// Where the game's font comes from: Debian's fonts-dejavu-core.
namespace art {
inline constexpr const char* kGameFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}
