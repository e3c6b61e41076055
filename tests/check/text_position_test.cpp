// Lines and columns of offsets, asked for in any order.
#include "check/text_position.h"

#include "gtest/gtest.h"

namespace vetrasc::check {
namespace {

void ExpectAt(TextPositions& positions, size_t offset, int64_t line, size_t column) {
  const TextPosition at = positions.At(offset);
  EXPECT_EQ(at.line, line) << "offset " << offset;
  EXPECT_EQ(at.column, column) << "offset " << offset;
}

TEST(TextPositionTest, OffsetsForwardAndBack) {
  TextPositions positions("ab\n\ncd\r\nef");
  ExpectAt(positions, 0, 1, 1);
  ExpectAt(positions, 2, 1, 3);  // the line feed ends line 1
  ExpectAt(positions, 3, 2, 1);
  ExpectAt(positions, 9, 4, 2);
  ExpectAt(positions, 10, 4, 3);  // the end of the text
  ExpectAt(positions, 5, 3, 2);   // back again
  ExpectAt(positions, 99, 4, 3);  // past the end: the end
}

TEST(TextPositionTest, DiagnosticOnItsOwnLine) {
  TextPositions positions("x = -\n");
  const TextPosition at = positions.OfDiagnostic(0, 4);
  EXPECT_EQ(at.line, 1);
  EXPECT_EQ(at.column, 5);
}

// The end of the text, reported on an earlier line: just past that line,
// its carriage return left out.
TEST(TextPositionTest, EndOfTextOnTheLastTokensLine) {
  TextPositions positions("a\nx = -\r\n\n\n");
  const TextPosition at = positions.OfDiagnostic(1, 11);
  EXPECT_EQ(at.line, 2);
  EXPECT_EQ(at.column, 6);
  const TextPosition first = positions.OfDiagnostic(0, 11);
  EXPECT_EQ(first.line, 1);
  EXPECT_EQ(first.column, 2);
}

}  // namespace
}  // namespace vetrasc::check
