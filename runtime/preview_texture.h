// The texture a preview draws: a checker of numbered cells that shows at a
// glance where it is scrolled, turned, scaled or mirrored to.
//
//   u →  0      64     128    192    256 texels
//   v  +------+------+------+------+
//   ↓  |  1   |  2   |  3   |  4   |   light and dark cells, each numbered in
//      +------+------+------+------+   the other tone, 1 to 16 row by row;
//      |  5   |  6   |  7   |  8   |   a red line along the edge v = 0 and a
//      +------+------+------+------+   green one along u = 0, so that each
//      |  9   |  10  |  11  |  12  |   repeat of the texture shows where it
//      +------+------+------+------+   begins
//      |  13  |  14  |  15  |  16  |
//      +------+------+------+------+
#ifndef VETRASC_RUNTIME_PREVIEW_TEXTURE_H_
#define VETRASC_RUNTIME_PREVIEW_TEXTURE_H_

#include <cstdint>

namespace vetrasc {

/// Texels along each side of the texture.
inline constexpr uint32_t kPreviewTextureSize = 256;

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

/// The texel at column `x` and row `y`, each below kPreviewTextureSize.
Rgb PreviewTexel(uint32_t x, uint32_t y);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_PREVIEW_TEXTURE_H_
