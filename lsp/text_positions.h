// Positions in a document as the protocol counts them: a zero-based line and
// a column in the negotiated encoding's code units. Lines end at line feeds,
// as the compiler counts them. The text is read as UTF-8; a byte that does
// not belong to a well-formed sequence counts as one unit in either encoding.
#ifndef VETRASC_LSP_TEXT_POSITIONS_H_
#define VETRASC_LSP_TEXT_POSITIONS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vetrasc::lsp {

enum class PositionEncoding { Utf16, Utf8 };

struct Position {
  uint64_t line = 0;
  uint64_t character = 0;
  bool operator==(const Position&) const = default;
};

struct Range {
  Position start;
  Position end;
  bool operator==(const Range&) const = default;
};

/// The length in bytes of the UTF-8 sequence at the start of `text` and the
/// UTF-16 units it takes: 1 byte and 1 unit for a byte that starts no
/// well-formed sequence.
struct CodePoint {
  size_t bytes;
  size_t units;
};
CodePoint NextCodePoint(std::string_view text);

/// Converts byte offsets that never decrease into positions, in time
/// proportional to the text passed over, however long its lines.
class PositionCursor {
 public:
  /// Starts at `offset`, which starts line `line`.
  PositionCursor(std::string_view source, PositionEncoding unitEncoding, size_t offset = 0,
                 uint64_t line = 0)
      : text(source), encoding(unitEncoding), at(offset), position{line, 0} {}

  /// The position of `offset` (clamped to the text, and no less than the
  /// last one given); an offset inside a character is that character's start.
  Position Advance(size_t offset);
  /// The range of the bytes [offset, offset + length), widened to whole
  /// characters, so that a range over one byte of a character covers it.
  /// Advances to `offset` only.
  Range ToRange(size_t offset, size_t length);
  /// The offset the cursor stands at.
  size_t Offset() const { return at; }

 private:
  std::string_view text;
  PositionEncoding encoding;
  size_t at;
  Position position;
};

/// The line starts of one text, for converting in both directions. The text
/// must outlive the index and stay unchanged.
class LineIndex {
 public:
  explicit LineIndex(std::string_view source);

  /// The position of byte `offset` (clamped to the text); an offset inside a
  /// character is that character's start.
  Position ToPosition(size_t offset, PositionEncoding encoding) const;
  /// The positions of the bytes [offset, offset + length), widened to whole
  /// characters, so that a range over one byte of a character covers it.
  Range ToRange(size_t offset, size_t length, PositionEncoding encoding) const;
  /// The byte offset of `position`. A line past the last is the end of the
  /// text; a column past the end of its line is the end of the line (before
  /// its "\r\n" or "\n"); a column inside a character is that character's
  /// start.
  size_t ToOffset(Position position, PositionEncoding encoding) const;

 private:
  std::string_view LineText(size_t line) const;
  size_t LineOf(size_t offset) const;

  std::string_view text;
  std::vector<size_t> lineStarts;
};

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_TEXT_POSITIONS_H_
