#include "lsp/text_positions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vetrasc::lsp {
namespace {

constexpr PositionEncoding kUtf16 = PositionEncoding::Utf16;
constexpr PositionEncoding kUtf8 = PositionEncoding::Utf8;

// "é" takes 2 bytes and 1 UTF-16 unit, "€" 3 and 1, "😀" 4 and 2.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\r\nb";

TEST(TextPositionsTest, CodePointsAndInvalidBytes) {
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

TEST(TextPositionsTest, OffsetsToPositions) {
  struct Case {
    size_t offset;
    Position utf16;
    Position utf8;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 0}},   {1, {0, 1}, {0, 1}},   {3, {0, 2}, {0, 3}},
      {2, {0, 1}, {0, 1}},  // inside "é": its start
      {6, {0, 3}, {0, 6}},   {10, {0, 5}, {0, 10}}, {8, {0, 3}, {0, 6}},
      {11, {0, 6}, {0, 11}},  // the "\r" ends no line
      {13, {1, 0}, {1, 0}},  {14, {1, 1}, {1, 1}},  {99, {1, 1}, {1, 1}},
  };
  const LineIndex index(kMixed);
  for (const Case& c : cases) {
    EXPECT_EQ(index.ToPosition(c.offset, kUtf16), c.utf16) << c.offset;
    EXPECT_EQ(index.ToPosition(c.offset, kUtf8), c.utf8) << c.offset;
  }
}

TEST(TextPositionsTest, PositionsToOffsets) {
  struct Case {
    const char* name;
    Position position;
    PositionEncoding encoding;
    size_t offset;
  };
  const Case cases[] = {
      {"start", {0, 0}, kUtf16, 0},
      {"after the pair", {0, 5}, kUtf16, 10},
      {"inside the pair", {0, 4}, kUtf16, 6},
      {"UTF-8 after the euro sign", {0, 6}, kUtf8, 6},
      {"UTF-8 inside the euro sign", {0, 5}, kUtf8, 3},
      {"end of the line stops before CRLF", {0, 7}, kUtf16, 11},
      {"column far past the line", {0, 4000000000}, kUtf16, 11},
      {"second line", {1, 1}, kUtf16, 14},
      {"line past the end", {7, 0}, kUtf16, 14},
      {"largest line", {UINT64_MAX, UINT64_MAX}, kUtf8, 14},
  };
  const LineIndex index(kMixed);
  for (const Case& c : cases) EXPECT_EQ(index.ToOffset(c.position, c.encoding), c.offset) << c.name;
}

TEST(TextPositionsTest, RangesCoverWholeCharacters) {
  const LineIndex index(kMixed);
  // One byte of "é" (the compiler makes each byte above 127 a token).
  EXPECT_EQ(index.ToRange(2, 1, kUtf16), (Range{{0, 1}, {0, 2}}));
  EXPECT_EQ(index.ToRange(1, 1, kUtf16), (Range{{0, 1}, {0, 2}}));
  EXPECT_EQ(index.ToRange(7, 2, kUtf16), (Range{{0, 3}, {0, 5}}));
  EXPECT_EQ(index.ToRange(14, 0, kUtf16), (Range{{1, 1}, {1, 1}}));
  EXPECT_EQ(index.ToRange(12, 5, kUtf8), (Range{{0, 12}, {1, 1}}));
}

// The cursor walking forward agrees with the index everywhere, on text
// mixing every kind of byte.
TEST(TextPositionsTest, CursorAgreesWithIndex) {
  std::mt19937 random(7);
  const std::string pieces[] = {"a",        "\n",           "\r\n",
                                "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                "\x80",     "\xF0\x9F",     "\xFF"};
  std::string text;
  for (int i = 0; i < 3000; ++i) text += pieces[random() % std::size(pieces)];
  const LineIndex index(text);
  for (const PositionEncoding encoding : {kUtf16, kUtf8}) {
    PositionCursor cursor(text, encoding);
    for (size_t offset = 0; offset <= text.size(); ++offset) {
      const Position position = cursor.Advance(offset);
      ASSERT_EQ(position, index.ToPosition(offset, encoding)) << offset;
      // Between "\r" and "\n" is no place a client can name.
      const bool insideLineEnd = offset > 0 && text[offset - 1] == '\r' && text[offset] == '\n';
      if (!insideLineEnd) {
        ASSERT_EQ(index.ToOffset(position, encoding), cursor.Offset()) << offset;
      }
    }
  }
}

}  // namespace
}  // namespace vetrasc::lsp
