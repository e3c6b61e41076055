/*
 * Makes random but repeatable document changes and applies each to its own copy of the text, which
 * is then what a receiver of the same changes should hold. A change is drawn as protocol
 * positions, turned into byte offsets, and applied before the next is drawn, so order matters
 * within a batch and between batches. ContentChanges turns a batch into the JSON of a change
 * notification.
 */
#include "tests/lsp/random_edits.h"

#include <algorithm>
#include <utility>

namespace vetrasc::lsp {
namespace {

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// A carriage return before a line feed does not count by itself: "a\r\nb\rc" gives 0, 3 and 5. The
// list always holds 0, so each offset has a line.
std::vector<size_t> LineStarts(const std::string& text) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && text.compare(i + 1, 1, "\n") != 0)) {
      starts.push_back(i + 1);
    }
  }
  return starts;
}

size_t UnitsOf(const std::string& text, size_t at, PositionEncoding encoding) {
  const CodePoint point = NextCodePoint(std::string_view(text).substr(at));
  return encoding == PositionEncoding::Utf8 ? point.bytes : point.units;
}

// The position of the character boundary at or before `offset`.
Position PositionOf(const std::string& text, size_t offset, PositionEncoding encoding) {
  const std::vector<size_t> starts = LineStarts(text);
  const size_t line = std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
  Position position{line, 0};
  for (size_t at = starts[line]; at < offset && !IsLineEnd(text[at]);) {
    const size_t bytes = NextCodePoint(std::string_view(text).substr(at)).bytes;
    // An offset inside a character of several bytes falls back to its first byte.
    if (at + bytes > offset) break;
    position.character += UnitsOf(text, at, encoding);
    at += bytes;
  }
  return position;
}

// A line past the last is the end; a column past the line its end.
size_t OffsetOf(const std::string& text, Position position, PositionEncoding encoding) {
  const std::vector<size_t> starts = LineStarts(text);
  if (position.line >= starts.size()) return text.size();
  size_t at = starts[position.line];
  for (uint64_t left = position.character; at < text.size() && !IsLineEnd(text[at]);) {
    const size_t units = UnitsOf(text, at, encoding);
    // A column inside a surrogate pair stops before the character.
    if (left < units) break;
    left -= units;
    at += NextCodePoint(std::string_view(text).substr(at)).bytes;
  }
  return at;
}

}  // namespace

// There must be at least one piece, since the index is drawn modulo their number.
RandomEditor::RandomEditor(std::string first, std::vector<std::string> textPieces,
                           PositionEncoding unitEncoding, uint32_t seed)
    : pieces(std::move(textPieces)), encoding(unitEncoding), random(seed), text(std::move(first)) {}

std::vector<TextChange> RandomEditor::NextBatch() {
  std::vector<TextChange> batch;
  for (size_t count = 1 + random() % 8; batch.size() < count;) batch.push_back(NextChange());
  return batch;
}

TextChange RandomEditor::NextChange() {
  // About one change in 50 replaces the whole text and so has no range; with zero pieces it
  // empties the document.
  if (random() % 50 == 0) {
    text = Pieces(random() % 100);
    return {std::nullopt, text};
  }
  // The braces fix the order of the draws, so a seed gives the same edits with any compiler.
  TextChange change{Range{RandomPosition(), RandomPosition()}, Pieces(random() % 4)};
  size_t start = OffsetOf(text, change.range->start, encoding);
  size_t end = OffsetOf(text, change.range->end, encoding);
  // Only the offsets are swapped; the change keeps its range as drawn, even with the start after
  // the end.
  if (start > end) std::swap(start, end);
  text.replace(start, end - start, change.text);
  return change;
}

std::string RandomEditor::Pieces(size_t count) {
  std::string made;
  while (count-- > 0) made += pieces[random() % pieces.size()];
  return made;
}

// Mostly near a character of the text; now and then past its line or past
// the last line, which the protocol allows.
Position RandomEditor::RandomPosition() {
  // The added 1 lets the end of the text be drawn, and keeps the modulus above zero for an empty
  // text.
  Position position = PositionOf(text, random() % (text.size() + 1), encoding);
  switch (random() % 10) {
    case 0:
      position.character += 1 + random() % 5;
      break;
    case 1:
      position.line += 1 + random() % 3;
      break;
    default:
      break;
  }
  return position;
}

Json ContentChanges(const std::vector<TextChange>& changes) {
  Json json = Json::array();
  for (const TextChange& change : changes) {
    Json entry = {{"text", change.text}};
    if (change.range) entry["range"] = RangeJson(*change.range);
    json.push_back(std::move(entry));
  }
  return json;
}

}  // namespace vetrasc::lsp
