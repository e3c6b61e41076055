// Lines and columns of byte offsets.
#include "check/text_position.h"

#include <cstring>

namespace vetrasc {

TextPosition TextPositions::At(size_t offset) {
  if (offset > text.size()) offset = text.size();
  if (offset < scanned) {
    scanned = lineStart = 0;
    lines = 0;
  }
  while (const void* found = std::memchr(text.data() + scanned, '\n', offset - scanned)) {
    lineStart = static_cast<size_t>(static_cast<const char*>(found) - text.data()) + 1;
    scanned = lineStart;
    ++lines;
  }
  scanned = offset;
  return {lines + 1, offset - lineStart + 1};
}

TextPosition TextPositions::OfDiagnostic(int64_t line, size_t offset) {
  const TextPosition at = At(offset);
  if (at.line <= line + 1) return {line + 1, at.column};
  const size_t lineEnd = EndOfLineBefore(at.line - 1 - line);
  size_t start = lineEnd;
  while (start > 0 && text[start - 1] != '\n') --start;
  size_t end = lineEnd;
  if (end > start && text[end - 1] == '\r') --end;
  return {line + 1, end - start + 1};
}

// The line feed `back` line feeds before the start of the current line.
size_t TextPositions::EndOfLineBefore(int64_t back) const {
  size_t at = lineStart - 1;  // the line feed that ends the line before
  for (; back > 1; --back) {
    while (text[at - 1] != '\n') --at;
    --at;
  }
  return at;
}

}  // namespace vetrasc
