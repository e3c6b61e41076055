#include "analysis/source_position.h"

#include <algorithm>

namespace vetrasc {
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

bool IsLineEndByte(char c) {
  return c == '\n' || c == '\r';
}

uint64_t UnitsOf(CodePoint point, ColumnUnit unit) {
  switch (unit) {
    case ColumnUnit::Bytes:
      return point.bytes;
    case ColumnUnit::Utf16:
      return point.units;
    case ColumnUnit::CodePoints:
      break;
  }
  return 1;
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

uint64_t SourcePosition::Column(ColumnUnit unit) const {
  switch (unit) {
    case ColumnUnit::Bytes:
      return bytes;
    case ColumnUnit::Utf16:
      return utf16;
    case ColumnUnit::CodePoints:
      break;
  }
  return codePoints;
}

SourcePositions::SourcePositions(std::string_view source, size_t start, uint64_t startLine)
    : text(source), lineStart(std::min(start, source.size())), line(startLine), at(lineStart) {}

SourcePosition SourcePositions::At(size_t offset) {
  offset = std::min(offset, text.size());
  if (offset < at) {
    while (offset < lineStart) MoveToPreviousLine();
    // Back on this line: its columns are counted again from its start.
    if (offset < at) StartLine(lineStart);
  }
  MoveToLineOf(offset);
  while (at < offset && !IsLineEndByte(text[at])) {
    const CodePoint point = NextCodePoint(text.substr(at));
    if (at + point.bytes > offset) break;
    at += point.bytes;
    utf16 += point.units;
    ++codePoints;
  }
  return Here();
}

SourceRange SourcePositions::Span(size_t offset, size_t length) {
  const SourcePosition start = At(offset);
  const size_t from = std::min(offset, text.size());
  const size_t endOffset = from + std::min(length, text.size() - from);
  // The end is found on a copy, so that the next span starts from this one.
  SourcePositions ahead = *this;
  SourcePosition end = ahead.At(endOffset);
  // The end falls inside a character: take in the whole of it.
  if (ahead.at < endOffset && !IsLineEndByte(text[ahead.at])) {
    const CodePoint point = NextCodePoint(text.substr(ahead.at));
    end.bytes += point.bytes;
    end.utf16 += point.units;
    ++end.codePoints;
  }
  return {start, end};
}

size_t SourcePositions::OffsetOf(uint64_t target, uint64_t column, ColumnUnit unit) {
  MoveToLine(target);
  if (line < target) return text.size();
  if (Here().Column(unit) > column) StartLine(lineStart);
  uint64_t left = column - Here().Column(unit);
  while (at < text.size() && !IsLineEndByte(text[at])) {
    const CodePoint point = NextCodePoint(text.substr(at));
    const uint64_t units = UnitsOf(point, unit);
    if (left < units) break;
    left -= units;
    at += point.bytes;
    utf16 += point.units;
    ++codePoints;
  }
  return at;
}

// Passes the line ends before `offset`, which is at or after `at`. A "\r"
// whose "\n" is at `offset` leaves `offset` inside that line end, on its line.
void SourcePositions::MoveToLineOf(size_t offset) {
  for (size_t i = at; i < offset; ++i) {
    const char c = text[i];
    if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      StartLine(i + 1);
      ++line;
    }
  }
}

void SourcePositions::MoveToLine(uint64_t target) {
  while (line > target && lineStart > 0) MoveToPreviousLine();
  while (line < target && MoveToNextLine()) {
  }
}

bool SourcePositions::MoveToNextLine() {
  size_t end = at;
  while (end < text.size() && !IsLineEndByte(text[end])) ++end;
  if (end == text.size()) return false;
  const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
  StartLine(end + (crlf ? 2 : 1));
  ++line;
  return true;
}

// The line before this one, which must not be the first: back over the line
// end before it, then to the line end before that or the start of the text.
void SourcePositions::MoveToPreviousLine() {
  size_t end = lineStart - 1;
  if (text[end] == '\n' && end > 0 && text[end - 1] == '\r') --end;
  size_t start = end;
  while (start > 0 && !IsLineEndByte(text[start - 1])) --start;
  StartLine(start);
  --line;
}

void SourcePositions::StartLine(size_t start) {
  lineStart = at = start;
  utf16 = codePoints = 0;
}

SourcePosition SourcePositions::Here() const {
  return {line, at - lineStart, utf16, codePoints};
}

}  // namespace vetrasc
