// Positions in a document as the protocol counts them: a zero-based line and
// a column in the negotiated encoding's code units. They come from the
// library's one rule for positions (analysis/source_position.h): lines end at
// "\r\n", "\n" or a lone "\r", and a byte that belongs to no well-formed UTF-8
// sequence counts as one unit in either encoding.
#ifndef VETRASC_LSP_TEXT_POSITIONS_H_
#define VETRASC_LSP_TEXT_POSITIONS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/source_position.h"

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

/// The column unit the protocol counts in `encoding`.
ColumnUnit UnitOf(PositionEncoding encoding);
/// `position` with its column in `encoding`'s units.
Position ToProtocol(const SourcePosition& position, PositionEncoding encoding);

/// Converts between byte offsets of one text and positions, in both
/// directions. Each answer goes on from the one before, so answers asked for
/// in order cost one pass over the text. The text must outlive the index and
/// stay unchanged.
class LineIndex {
 public:
  explicit LineIndex(std::string_view source) : positions(source) {}

  /// The position of byte `offset` (clamped to the text); an offset inside a
  /// character is that character's start.
  Position ToPosition(size_t offset, PositionEncoding encoding) const;
  /// The positions of the bytes [offset, offset + length), widened to whole
  /// characters, so that a range over one byte of a character covers it.
  Range ToRange(size_t offset, size_t length, PositionEncoding encoding) const;
  /// The byte offset of `position`. A line past the last is the end of the
  /// text; a column past the end of its line is the end of the line (before
  /// its line end); a column inside a character is that character's start.
  size_t ToOffset(Position position, PositionEncoding encoding) const;

 private:
  // Where the last answer was, which the next one goes on from.
  mutable SourcePositions positions;
};

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_TEXT_POSITIONS_H_
