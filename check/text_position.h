// Lines and columns of byte offsets in a script, as editors count them.
#ifndef VETRASC_CHECK_TEXT_POSITION_H_
#define VETRASC_CHECK_TEXT_POSITION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vetrasc::check {

/// A place in a text: line and column both counted from 1, the column in bytes.
struct TextPosition {
  int64_t line = 1;
  size_t column = 1;
};

/// Finds the places of offsets in one text. Each answer goes on from the one
/// before, so offsets asked for in rising order cost one pass over the text
/// however many there are; an offset before the last one starts over.
class TextPositions {
 public:
  explicit TextPositions(std::string_view script) : text(script) {}

  /// The place of the byte at `offset` (the end of the text included).
  TextPosition At(size_t offset);

  /// The place of a compiler diagnostic reported on zero-based `line` at
  /// `offset`. The compiler reports the end of the text on the line of the
  /// last token, which may lie before the end: the column is then just past
  /// that line.
  TextPosition OfDiagnostic(int64_t line, size_t offset);

 private:
  size_t EndOfLineBefore(int64_t lines) const;

  std::string_view text;
  size_t scanned = 0;    // every line feed before this offset is counted
  int64_t lines = 0;     // line feeds before `scanned`
  size_t lineStart = 0;  // where the line holding `scanned` starts
};

}  // namespace vetrasc::check

#endif  // VETRASC_CHECK_TEXT_POSITION_H_
