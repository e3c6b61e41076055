/*
 * Translates between byte offsets and the protocol's lines and columns: SourcePositions does the
 * counting, and the code here picks the column unit that matches the negotiated encoding.
 */
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

ColumnUnit UnitOf(PositionEncoding encoding) {
  return encoding == PositionEncoding::Utf8 ? ColumnUnit::Bytes : ColumnUnit::Utf16;
}

Position ToProtocol(const SourcePosition& position, PositionEncoding encoding) {
  // Only the column depends on the encoding: just after a leading "é" it is 2 in UTF-8 and 1 in
  // UTF-16.
  return {position.line, position.Column(UnitOf(encoding))};
}

Position LineIndex::ToPosition(size_t offset, PositionEncoding encoding) const {
  return ToProtocol(positions.At(offset), encoding);
}

Range LineIndex::ToRange(size_t offset, size_t length, PositionEncoding encoding) const {
  const SourceRange range = positions.Span(offset, length);
  return {ToProtocol(range.start, encoding), ToProtocol(range.end, encoding)};
}

size_t LineIndex::ToOffset(Position position, PositionEncoding encoding) const {
  return positions.OffsetOf(position.line, position.character, UnitOf(encoding));
}

}  // namespace vetrasc::lsp
