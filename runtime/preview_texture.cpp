#include "runtime/preview_texture.h"

namespace vetrasc {
namespace {

constexpr uint32_t kCellsPerSide = 4;
constexpr uint32_t kCellSize = kPreviewTextureSize / kCellsPerSide;
constexpr uint32_t kEdgeWidth = 2;  // texels of the lines at u = 0 and v = 0

constexpr Rgb kLight{232, 226, 212};
constexpr Rgb kDark{52, 84, 132};
constexpr Rgb kEdgeU{40, 150, 70};  // along u = 0
constexpr Rgb kEdgeV{200, 48, 48};  // along v = 0

// Digits of 3 × 5 dots, a row of 3 bits to each 3 bits of the mask, the top
// row highest; the dots are kDot texels square.
constexpr uint32_t kGlyphWidth = 3;
constexpr uint32_t kGlyphHeight = 5;
constexpr uint32_t kDot = 5;
constexpr uint16_t kDigitGlyphs[10] = {
    0b111'101'101'101'111,  // 0
    0b010'110'010'010'111,  // 1
    0b111'001'111'100'111,  // 2
    0b111'001'111'001'111,  // 3
    0b101'101'111'001'001,  // 4
    0b111'100'111'001'111,  // 5
    0b111'100'111'101'111,  // 6
    0b111'001'010'010'010,  // 7
    0b111'101'111'101'111,  // 8
    0b111'101'111'001'111,  // 9
};

bool GlyphDot(uint32_t digit, uint32_t column, uint32_t row) {
  const uint32_t bit = (kGlyphHeight - 1 - row) * kGlyphWidth + (kGlyphWidth - 1 - column);
  return ((kDigitGlyphs[digit] >> bit) & 1u) != 0;
}

// Whether texel (x, y) of a cell lies on the dots of `number`, centred in it,
// its digits one dot apart.
bool NumberDot(uint32_t number, uint32_t x, uint32_t y) {
  const uint32_t digits = number < 10 ? 1 : 2;
  const uint32_t width = (digits * (kGlyphWidth + 1) - 1) * kDot;
  const uint32_t left = (kCellSize - width) / 2;
  const uint32_t top = (kCellSize - kGlyphHeight * kDot) / 2;
  if (x < left || x >= left + width || y < top || y >= top + kGlyphHeight * kDot) return false;
  const uint32_t column = (x - left) / kDot;
  const uint32_t place = column / (kGlyphWidth + 1);
  if (column % (kGlyphWidth + 1) == kGlyphWidth) return false;  // between the digits
  const uint32_t digit = digits == 2 && place == 0 ? number / 10 : number % 10;
  return GlyphDot(digit, column % (kGlyphWidth + 1), (y - top) / kDot);
}

}  // namespace

Rgb PreviewTexel(uint32_t x, uint32_t y) {
  if (y < kEdgeWidth) return kEdgeV;
  if (x < kEdgeWidth) return kEdgeU;
  const uint32_t cellX = x / kCellSize;
  const uint32_t cellY = y / kCellSize;
  const bool light = (cellX + cellY) % 2 == 0;
  const uint32_t number = cellY * kCellsPerSide + cellX + 1;
  const bool dot = NumberDot(number, x % kCellSize, y % kCellSize);
  return light != dot ? kLight : kDark;
}

}  // namespace vetrasc
