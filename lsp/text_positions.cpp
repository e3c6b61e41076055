#include "lsp/text_positions.h"

#include <algorithm>
#include <cstring>

namespace vetrasc::lsp {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The sequence length that `lead` starts and the range its second byte must
// lie in, which rules out overlong forms, surrogates and values past U+10FFFF.
struct LeadRule {
  size_t bytes;
  unsigned char secondLow;
  unsigned char secondHigh;
};

LeadRule RuleOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {1, 0, 0};
}

size_t UnitsOf(CodePoint point, PositionEncoding encoding) {
  return encoding == PositionEncoding::Utf8 ? point.bytes : point.units;
}

// The byte offset within `line` of its `column`th unit.
size_t ColumnOffset(std::string_view line, uint64_t column, PositionEncoding encoding) {
  size_t offset = 0;
  while (offset < line.size()) {
    const CodePoint point = NextCodePoint(line.substr(offset));
    const size_t units = UnitsOf(point, encoding);
    if (column < units) break;
    column -= units;
    offset += point.bytes;
  }
  return offset;
}

}  // namespace

CodePoint NextCodePoint(std::string_view text) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, 1};
  const LeadRule rule = RuleOf(lead);
  if (rule.bytes == 1 || text.size() < rule.bytes) return {1, 1};
  const unsigned char second = static_cast<unsigned char>(text[1]);
  if (second < rule.secondLow || second > rule.secondHigh) return {1, 1};
  for (size_t i = 2; i < rule.bytes; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return {1, 1};
  }
  return {rule.bytes, rule.bytes == 4 ? 2u : 1u};
}

Position PositionCursor::Advance(size_t offset) {
  offset = std::min(offset, text.size());
  while (at < offset) {
    if (text[at] == '\n') {
      ++position.line;
      position.character = 0;
      ++at;
      continue;
    }
    const CodePoint point = NextCodePoint(text.substr(at));
    if (at + point.bytes > offset) break;
    position.character += UnitsOf(point, encoding);
    at += point.bytes;
  }
  return position;
}

Range PositionCursor::ToRange(size_t offset, size_t length) {
  const Position start = Advance(offset);
  PositionCursor endCursor = *this;
  const size_t begin = std::min(offset, text.size());
  const size_t endOffset = begin + std::min(length, text.size() - begin);
  Position end = endCursor.Advance(endOffset);
  // The end falls inside a character: take in the whole of it.
  if (endCursor.at < endOffset) {
    end.character += UnitsOf(NextCodePoint(text.substr(endCursor.at)), encoding);
  }
  return {start, end};
}

LineIndex::LineIndex(std::string_view source) : text(source) {
  lineStarts.push_back(0);
  for (const char *p = text.data(), *end = p + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p) {
    lineStarts.push_back(static_cast<size_t>(p - text.data()) + 1);
  }
}

size_t LineIndex::LineOf(size_t offset) const {
  return std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin() - 1;
}

Position LineIndex::ToPosition(size_t offset, PositionEncoding encoding) const {
  const size_t line = LineOf(std::min(offset, text.size()));
  return PositionCursor(text, encoding, lineStarts[line], line).Advance(offset);
}

Range LineIndex::ToRange(size_t offset, size_t length, PositionEncoding encoding) const {
  const size_t line = LineOf(std::min(offset, text.size()));
  return PositionCursor(text, encoding, lineStarts[line], line).ToRange(offset, length);
}

size_t LineIndex::ToOffset(Position position, PositionEncoding encoding) const {
  if (position.line >= lineStarts.size()) return text.size();
  const size_t line = static_cast<size_t>(position.line);
  return lineStarts[line] + ColumnOffset(LineText(line), position.character, encoding);
}

// The line without its line feed and a carriage return before it.
std::string_view LineIndex::LineText(size_t line) const {
  const size_t start = lineStarts[line];
  size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] - 1 : text.size();
  if (end > start && line + 1 < lineStarts.size() && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

}  // namespace vetrasc::lsp
