// Where a byte offset of a script lies as editors and people count: a line
// and a column. The one rule for placing diagnostics, so that vetrasc-check,
// the language server and the playground never disagree.
//
// Lines end at "\r\n", "\n" or a lone "\r", as the Language Server Protocol
// counts them (vetrasc's own "Line N" counts line feeds only). Columns count
// bytes, UTF-16 code units or code points from the start of the line. The text
// is read as UTF-8; a byte that starts no well-formed sequence counts as one
// character of one unit. Every count starts at 0, as the protocol counts;
// people count lines and columns from 1.
#ifndef VETRASC_ANALYSIS_SOURCE_POSITION_H_
#define VETRASC_ANALYSIS_SOURCE_POSITION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vetrasc {

/// The length in bytes of the UTF-8 sequence at the start of `text` and the
/// UTF-16 units it takes: 1 byte and 1 unit for a byte that starts no
/// well-formed sequence.
struct CodePoint {
  size_t bytes;
  size_t units;
};
CodePoint NextCodePoint(std::string_view text);

enum class ColumnUnit { Bytes, Utf16, CodePoints };

/// A place in a text, counted from 0.
struct SourcePosition {
  uint64_t line = 0;
  uint64_t bytes = 0;       // the column in bytes
  uint64_t utf16 = 0;       // in UTF-16 code units
  uint64_t codePoints = 0;  // in code points
  uint64_t Column(ColumnUnit unit) const;
  bool operator==(const SourcePosition&) const = default;
};

struct SourceRange {
  SourcePosition start;
  SourcePosition end;
  bool operator==(const SourceRange&) const = default;
};

/// Converts between byte offsets and positions in one text. Each answer goes
/// on from the one before, forwards or backwards, in time proportional to the
/// text passed over, however long its lines: offsets asked for in order cost
/// one pass over the text however many there are.
class SourcePositions {
 public:
  explicit SourcePositions(std::string_view source) : SourcePositions(source, 0, 0) {}
  /// Starts at `lineStart`, which starts line `line`; the text before it, if
  /// any, holds the lines before.
  SourcePositions(std::string_view source, size_t lineStart, uint64_t line);

  /// The position of the byte at `offset` (clamped to the text): an offset
  /// inside a character, or between the "\r" and "\n" of a line end, is that
  /// character's or that line end's start.
  SourcePosition At(size_t offset);
  /// The positions of a diagnostic's bytes [offset, offset + length): its
  /// start as At gives it, and its end widened to whole characters, so that a
  /// range over one byte of a character covers that character.
  SourceRange Span(size_t offset, size_t length);
  /// The byte offset of column `column`, counted in `unit`, of line `line`. A
  /// line past the last is the end of the text; a column past the end of its
  /// line is the end of the line (before its line end); a column inside a
  /// character is that character's start.
  size_t OffsetOf(uint64_t line, uint64_t column, ColumnUnit unit);

 private:
  void MoveToLineOf(size_t offset);
  void MoveToLine(uint64_t target);
  bool MoveToNextLine();
  void MoveToPreviousLine();
  void StartLine(size_t start);
  SourcePosition Here() const;

  std::string_view text;
  size_t lineStart;  // where the current line starts
  uint64_t line;
  // A character boundary on the current line, not past its end, and its
  // columns: the next answer on this line goes on from here.
  size_t at;
  uint64_t utf16 = 0;
  uint64_t codePoints = 0;
};

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_SOURCE_POSITION_H_
