#include "lsp/text_changes.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace vetrasc::lsp {
namespace {

bool Precedes(const Position& a, const Position& b) {
  return a.line < b.line || (a.line == b.line && a.character < b.character);
}

// A text being edited, held with a gap where the last change was:
//
//   buffer: [ text before the gap | gap | text after the gap ]
//           0                 gapStart  gapEnd          size()
//
// The gap stands at the start of line `gapLine`. A change moves it to its own
// line first, which costs the bytes between the two, so a batch of changes
// in the order of the text, either way, costs one pass over it.
class GapText {
 public:
  explicit GapText(std::string text) : buffer(std::move(text)) {}

  size_t Size() const { return buffer.size() - (gapEnd - gapStart); }
  void ReplaceAll(std::string text);
  /// False, changing nothing, when the text would pass `maxBytes`.
  bool Replace(Range range, std::string_view with, ColumnUnit unit, size_t maxBytes);
  /// The text, without the gap.
  std::string Take() &&;

 private:
  std::string_view Head() const { return std::string_view(buffer).substr(0, gapStart); }
  std::string_view Tail() const { return std::string_view(buffer).substr(gapEnd); }
  void MoveGapToLine(uint64_t line);
  void SettleGap(size_t lineStart, uint64_t line);
  void MoveGapForward(size_t bytes);
  void MoveGapBack(size_t bytes);
  void Insert(std::string_view text);
  void Widen(size_t bytes);

  std::string buffer;
  size_t gapStart = 0;
  size_t gapEnd = 0;
  uint64_t gapLine = 0;
};

void GapText::ReplaceAll(std::string text) {
  buffer = std::move(text);
  gapStart = gapEnd = 0;
  gapLine = 0;
}

bool GapText::Replace(Range range, std::string_view with, ColumnUnit unit, size_t maxBytes) {
  if (Precedes(range.end, range.start)) std::swap(range.start, range.end);
  MoveGapToLine(range.start.line);
  SourcePositions tail(Tail(), 0, gapLine);
  const size_t start = tail.OffsetOf(range.start.line, range.start.character, unit);
  const size_t end = tail.OffsetOf(range.end.line, range.end.character, unit);
  if (Size() - (end - start) + with.size() > maxBytes) return false;
  const size_t lineStart = gapStart;
  MoveGapForward(start);
  gapEnd += end - start;
  Insert(with);
  SettleGap(lineStart, gapLine);
  return true;
}

std::string GapText::Take() && {
  buffer.erase(gapStart, gapEnd - gapStart);
  return std::move(buffer);
}

// To the start of `line`, or of the last line when there are fewer.
void GapText::MoveGapToLine(uint64_t line) {
  if (line < gapLine) {
    SourcePositions head(Head(), gapStart, gapLine);
    MoveGapBack(gapStart - head.OffsetOf(line, 0, ColumnUnit::Bytes));
    gapLine = line;
  } else if (line > gapLine) {
    SourcePositions tail(Tail(), 0, gapLine);
    const size_t offset = tail.OffsetOf(line, 0, ColumnUnit::Bytes);
    const SourcePosition found = tail.At(offset);
    MoveGapForward(offset - found.bytes);
    gapLine = found.line;
  }
}

// After a change made at the gap, which stood at `lineStart`, the start of
// `line`: back to the start of the line the change ends on.
void GapText::SettleGap(size_t lineStart, uint64_t line) {
  // A "\r" before the gap and a "\n" after it are one line end: both go before.
  const std::string_view tail = Tail();
  if (gapStart > 0 && buffer[gapStart - 1] == '\r' && !tail.empty() && tail[0] == '\n') {
    MoveGapForward(1);
  }
  // Likewise a "\r" that ended the line before and a "\n" the change began with.
  if (lineStart > 0 && lineStart < gapStart && buffer[lineStart - 1] == '\r' &&
      buffer[lineStart] == '\n') {
    ++lineStart;
  }
  const SourcePosition end = SourcePositions(Head(), lineStart, line).At(gapStart);
  MoveGapBack(end.bytes);
  gapLine = end.line;
}

void GapText::MoveGapForward(size_t bytes) {
  std::memmove(buffer.data() + gapStart, buffer.data() + gapEnd, bytes);
  gapStart += bytes;
  gapEnd += bytes;
}

void GapText::MoveGapBack(size_t bytes) {
  std::memmove(buffer.data() + gapEnd - bytes, buffer.data() + gapStart - bytes, bytes);
  gapStart -= bytes;
  gapEnd -= bytes;
}

void GapText::Insert(std::string_view text) {
  if (gapEnd - gapStart < text.size()) Widen(text.size());
  std::memcpy(buffer.data() + gapStart, text.data(), text.size());
  gapStart += text.size();
}

// Makes room for `bytes` and a sixteenth of the text more, so that many small
// insertions copy the text only a few times. The room stays with the text when
// the batch is done, so the next batch's first insertions need no copy at all.
void GapText::Widen(size_t bytes) {
  const size_t gap = bytes + std::max<size_t>(Size() / 16, 256);
  const size_t tail = buffer.size() - gapEnd;
  if (buffer.capacity() >= gapStart + gap + tail) {
    buffer.resize(gapStart + gap + tail);
    std::memmove(buffer.data() + gapStart + gap, buffer.data() + gapEnd, tail);
  } else {
    // Copied into a buffer of just this size: reserve would double it.
    std::string grown;
    grown.reserve(gapStart + gap + tail);
    grown.append(Head()).append(gap, '\0').append(Tail());
    buffer = std::move(grown);
  }
  gapEnd = gapStart + gap;
}

}  // namespace

bool ApplyChanges(std::string& text, std::vector<TextChange>& changes, PositionEncoding encoding,
                  size_t maxBytes) {
  GapText edited(std::move(text));
  bool fits = true;
  for (TextChange& change : changes) {
    if (change.range) {
      fits = edited.Replace(*change.range, change.text, UnitOf(encoding), maxBytes);
    } else if ((fits = change.text.size() <= maxBytes)) {
      edited.ReplaceAll(std::move(change.text));
    }
    if (!fits) break;
  }
  text = std::move(edited).Take();
  return fits;
}

}  // namespace vetrasc::lsp
