// Positions of offsets and offsets of positions, asked for in any order.
#include "analysis/source_position.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace vetrasc {

// For GoogleTest, which finds it beside the type.
void PrintTo(const SourcePosition& p, std::ostream* out) {
  *out << p.line << ":" << p.bytes << "/" << p.utf16 << "/" << p.codePoints;
}

namespace {

// Line, then the column in bytes, UTF-16 units and code points.
SourcePosition P(uint64_t line, uint64_t bytes, uint64_t utf16, uint64_t codePoints) {
  return {line, bytes, utf16, codePoints};
}

// "é" takes 2 bytes and 1 UTF-16 unit, "€" 3 and 1, "😀" 4 and 2; then
// "\r\n", a lone "\r" and "\n" end lines 0, 1 and 2:
//   a é     €         😀              z  \r \n b  \r c  \n
//   0 1  2  3  4  5   6  7  8  9      10 11 12 13 14 15 16 | 17
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\r\nb\rc\n";

TEST(SourcePositionTest, CodePointsAndInvalidBytes) {
  struct Case {
    const char* name;
    std::string text;
    size_t bytes;
    size_t units;
  };
  const Case cases[] = {
      {"ASCII", "a", 1, 1},
      {"two bytes", "\xC3\xA9", 2, 1},
      {"three bytes", "\xE2\x82\xAC", 3, 1},
      {"four bytes: a surrogate pair", "\xF0\x9F\x98\x80", 4, 2},
      {"lone continuation byte", "\x80", 1, 1},
      {"lead byte cut short", "\xE2\x82", 1, 1},
      {"lead byte before ASCII",
       "\xC3"
       "a",
       1, 1},
      {"overlong form", "\xC0\xAF", 1, 1},
      {"overlong three bytes", "\xE0\x80\xAF", 1, 1},
      {"surrogate encoded", "\xED\xA0\x80", 1, 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 1, 1},
      {"last code point", "\xF4\x8F\xBF\xBF", 4, 2},
      {"byte FF", "\xFF", 1, 1},
  };
  for (const Case& c : cases) {
    const CodePoint point = NextCodePoint(c.text);
    EXPECT_EQ(point.bytes, c.bytes) << c.name;
    EXPECT_EQ(point.units, c.units) << c.name;
  }
}

// In this order one cursor goes forwards and back, within lines and across.
TEST(SourcePositionTest, PositionsOfOffsets) {
  struct Case {
    const char* name;
    size_t offset;
    SourcePosition position;
  };
  const Case cases[] = {
      {"start", 0, P(0, 0, 0, 0)},
      {"after a", 1, P(0, 1, 1, 1)},
      {"inside a character: its start", 2, P(0, 1, 1, 1)},
      {"after two bytes", 3, P(0, 3, 2, 2)},
      {"inside the pair", 8, P(0, 6, 3, 3)},
      {"before the pair", 6, P(0, 6, 3, 3)},
      {"after the pair", 10, P(0, 10, 5, 4)},
      {"the \\r of \\r\\n", 11, P(0, 11, 6, 5)},
      {"between \\r and \\n: the line end's start", 12, P(0, 11, 6, 5)},
      {"after \\r\\n", 13, P(1, 0, 0, 0)},
      {"a lone \\r", 14, P(1, 1, 1, 1)},
      {"after a lone \\r", 15, P(2, 0, 0, 0)},
      {"back to the first line", 4, P(0, 3, 2, 2)},
      {"the end, after \\n", 17, P(3, 0, 0, 0)},
      {"past the end", 99, P(3, 0, 0, 0)},
      {"back over every line", 1, P(0, 1, 1, 1)},
  };
  SourcePositions walking(kMixed);
  for (const Case& c : cases) {
    EXPECT_EQ(walking.At(c.offset), c.position) << c.name;
    EXPECT_EQ(SourcePositions(kMixed).At(c.offset), c.position) << c.name;
  }
}

TEST(SourcePositionTest, SpansCoverWholeCharacters) {
  struct Case {
    const char* name;
    size_t offset;
    size_t length;
    SourceRange range;
  };
  const Case cases[] = {
      {"the second byte of a character", 2, 1, {P(0, 1, 1, 1), P(0, 3, 2, 2)}},
      {"the first byte of a character", 1, 1, {P(0, 1, 1, 1), P(0, 3, 2, 2)}},
      {"the middle of the pair", 7, 2, {P(0, 6, 3, 3), P(0, 10, 5, 4)}},
      {"over line ends", 10, 5, {P(0, 10, 5, 4), P(2, 0, 0, 0)}},
      {"the end of the text", 17, 0, {P(3, 0, 0, 0), P(3, 0, 0, 0)}},
      {"a length past the end", 16, 50, {P(2, 1, 1, 1), P(3, 0, 0, 0)}},
  };
  SourcePositions positions(kMixed);
  for (const Case& c : cases) {
    const SourceRange range = positions.Span(c.offset, c.length);
    EXPECT_EQ(range.start, c.range.start) << c.name;
    EXPECT_EQ(range.end, c.range.end) << c.name;
  }
}

TEST(SourcePositionTest, OffsetsOfPositions) {
  struct Case {
    const char* name;
    uint64_t line;
    uint64_t column;
    ColumnUnit unit;
    size_t offset;
  };
  constexpr ColumnUnit kBytes = ColumnUnit::Bytes;
  constexpr ColumnUnit kUtf16 = ColumnUnit::Utf16;
  const Case cases[] = {
      {"start", 0, 0, kUtf16, 0},
      {"after the pair", 0, 5, kUtf16, 10},
      {"inside the pair: its start", 0, 4, kUtf16, 6},
      {"bytes", 0, 6, kBytes, 6},
      {"inside a character in bytes", 0, 5, kBytes, 3},
      {"code points", 0, 4, ColumnUnit::CodePoints, 10},
      {"past the line: before \\r\\n", 0, 7, kUtf16, 11},
      {"far past the line", 0, 4000000000, kUtf16, 11},
      {"after \\r\\n", 1, 0, kUtf16, 13},
      {"past a line that a lone \\r ends", 1, 5, kUtf16, 14},
      {"back to the first line", 0, 1, kBytes, 1},
      {"after a lone \\r", 2, 1, kUtf16, 16},
      {"the last line, empty", 3, 0, kUtf16, 17},
      {"a line past the last", 7, 0, kUtf16, 17},
      {"the largest line", UINT64_MAX, UINT64_MAX, kBytes, 17},
  };
  SourcePositions walking(kMixed);
  for (const Case& c : cases) {
    EXPECT_EQ(walking.OffsetOf(c.line, c.column, c.unit), c.offset) << c.name;
    EXPECT_EQ(SourcePositions(kMixed).OffsetOf(c.line, c.column, c.unit), c.offset) << c.name;
  }
}

// The position of every offset, the end included, counted from the start:
// each byte of a character or of "\r\n" at the position of its first.
std::vector<SourcePosition> EveryPosition(const std::string& text) {
  std::vector<SourcePosition> positions;
  SourcePosition position;
  for (size_t i = 0; i < text.size();) {
    const bool lineEnd = text[i] == '\n' || text[i] == '\r';
    const CodePoint point = lineEnd ? CodePoint{text.compare(i, 2, "\r\n") == 0 ? 2u : 1u, 0}
                                    : NextCodePoint(text.substr(i));
    positions.insert(positions.end(), point.bytes, position);
    i += point.bytes;
    if (lineEnd) {
      position = {position.line + 1, 0, 0, 0};
    } else {
      position = {position.line, position.bytes + point.bytes, position.utf16 + point.units,
                  position.codePoints + 1};
    }
  }
  positions.push_back(position);
  return positions;
}

// One cursor asked for offsets in random order, on text mixing every kind of
// byte and line end, agrees with counting from the start, and finds each
// position's offset again.
TEST(SourcePositionTest, AnyOrderAgreesWithCountingFromTheStart) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a",        "\n",           "\r\n",       "\r", "\r\r\n",
                                "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80",
                                "\xF0\x9F", "\xFF"};
  std::string text;
  for (int i = 0; i < 2000; ++i) text += pieces[random() % std::size(pieces)];
  const std::vector<SourcePosition> expected = EveryPosition(text);
  SourcePositions positions(text);
  for (int i = 0; i < 5000; ++i) {
    const size_t offset = random() % (text.size() + 1);
    ASSERT_EQ(positions.At(offset), expected[offset]) << offset;
    const size_t start = positions.OffsetOf(expected[offset].line, expected[offset].utf16,
                                            ColumnUnit::Utf16);
    ASSERT_LE(start, offset);
    ASSERT_EQ(expected[start], expected[offset]) << offset;
    ASSERT_EQ(positions.OffsetOf(expected[offset].line, expected[offset].bytes, ColumnUnit::Bytes),
              start);
  }
}

// A cursor may start on any line whose start and number are known.
TEST(SourcePositionTest, StartsOnAKnownLine) {
  SourcePositions positions(kMixed, 13, 1);
  EXPECT_EQ(positions.At(16), P(2, 1, 1, 1));
  EXPECT_EQ(positions.At(3), P(0, 3, 2, 2));
  EXPECT_EQ(positions.OffsetOf(1, 1, ColumnUnit::Bytes), 14u);
}

}  // namespace
}  // namespace vetrasc
