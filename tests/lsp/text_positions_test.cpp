// The protocol's positions: the library's, with the column in the negotiated
// encoding's units.
#include "lsp/text_positions.h"

#include <gtest/gtest.h>

#include <string>

namespace vetrasc::lsp {
namespace {

constexpr PositionEncoding kUtf16 = PositionEncoding::Utf16;
constexpr PositionEncoding kUtf8 = PositionEncoding::Utf8;

// "é" takes 2 bytes and 1 UTF-16 unit, "😀" 4 and 2; a lone "\r" ends a line.
const std::string kText = "a\xC3\xA9\xF0\x9F\x98\x80z\rb";

TEST(TextPositionsTest, ColumnsInTheNegotiatedUnits) {
  struct Case {
    size_t offset;
    Position utf16;
    Position utf8;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 0}}, {2, {0, 1}, {0, 1}},  {3, {0, 2}, {0, 3}},
      {7, {0, 4}, {0, 7}}, {8, {0, 5}, {0, 8}},  {9, {1, 0}, {1, 0}},
      {10, {1, 1}, {1, 1}},
  };
  const LineIndex index(kText);
  for (const Case& c : cases) {
    EXPECT_EQ(index.ToPosition(c.offset, kUtf16), c.utf16) << c.offset;
    EXPECT_EQ(index.ToPosition(c.offset, kUtf8), c.utf8) << c.offset;
    const bool charStart = c.offset != 2 && c.offset != 4;
    if (charStart) {
      EXPECT_EQ(index.ToOffset(c.utf16, kUtf16), c.offset) << c.offset;
      EXPECT_EQ(index.ToOffset(c.utf8, kUtf8), c.offset) << c.offset;
    }
  }
  EXPECT_EQ(index.ToRange(4, 1, kUtf16), (Range{{0, 2}, {0, 4}}));
  EXPECT_EQ(index.ToRange(4, 1, kUtf8), (Range{{0, 3}, {0, 7}}));
}

}  // namespace
}  // namespace vetrasc::lsp
