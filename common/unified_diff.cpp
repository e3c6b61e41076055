/*
 * Turns two texts into one unified diff. Lines cuts each text into views, Changes reduces the two
 * lists to ordered ranges that differ, and UnifiedDiff groups nearby ranges into hunks and prints
 * them. The views point into the caller's texts, so they are used only within the call.
 */
#include "common/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vetrasc {
namespace {

constexpr size_t kContext = 3;
constexpr char kNoLineEnd[] = "\\ No newline at end of file\n";

// Each line with its line feed; the last may have none.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

// Lines [oldFirst, oldLast) of the old text became [newFirst, newLast) of
// the new one; the lines between changes are the same in both.
struct Change {
  size_t oldFirst;
  size_t oldLast;
  size_t newFirst;
  size_t newLast;
};

std::vector<Change> Changes(const std::vector<std::string_view>& before,
                            const std::vector<std::string_view>& after) {
  std::vector<Change> changes;
  // With equal counts, line i is compared only with line i, so old and new indices stay equal in
  // every change.
  if (before.size() == after.size()) {
    for (size_t i = 0; i < before.size(); ++i) {
      if (before[i] == after[i]) continue;
      if (!changes.empty() && changes.back().oldLast == i) {
        changes.back().oldLast = changes.back().newLast = i + 1;
      } else {
        changes.push_back({i, i + 1, i, i + 1});
      }
    }
    return changes;
  }
  size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  size_t tail = 0;
  // Stopping at head keeps a line from counting in both runs. From two equal lines to three, head
  // is 2 and tail 0, which leaves the pure insertion {2, 2, 2, 3}.
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  return {{head, before.size() - tail, head, after.size() - tail}};
}

void AddLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n" + std::string(kNoLineEnd);
}

// "@@ -a,b" counts from 1, and names the line before an empty range.
std::string Range(size_t first, size_t count) {
  // Range(4, 7) gives "5,7", and an empty old text gives "0,0".
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after) {
  if (before == after) return {};
  const std::vector<std::string_view> old = Lines(before);
  const std::vector<std::string_view> now = Lines(after);
  const std::vector<Change> changes = Changes(old, now);
  std::string out = "--- " + std::string(name) + "\n+++ " + std::string(name) + "\n";
  for (size_t c = 0; c < changes.size();) {
    // A hunk takes in every change whose context touches the one before.
    size_t last = c;
    while (last + 1 < changes.size() &&
           changes[last + 1].oldFirst <= changes[last].oldLast + 2 * kContext) {
      ++last;
    }
    // Equally many lines precede the first change in both texts, and equally many follow the last,
    // so lead and trail, measured on the old text, fit the new one too.
    const size_t lead = std::min(changes[c].oldFirst, kContext);
    const size_t trail = std::min(old.size() - changes[last].oldLast, kContext);
    const size_t oldStart = changes[c].oldFirst - lead;
    const size_t newStart = changes[c].newFirst - lead;
    const size_t oldEnd = changes[last].oldLast + trail;
    const size_t newEnd = changes[last].newLast + trail;
    out += "@@ -" + Range(oldStart, oldEnd - oldStart) + " +" + Range(newStart, newEnd - newStart) +
           " @@\n";
    size_t line = oldStart;
    for (size_t i = c; i <= last; ++i) {
      // Context comes from the old text alone; `line` then skips past the removed lines.
      for (; line < changes[i].oldFirst; ++line) AddLine(out, ' ', old[line]);
      for (size_t j = changes[i].oldFirst; j < changes[i].oldLast; ++j) AddLine(out, '-', old[j]);
      for (size_t j = changes[i].newFirst; j < changes[i].newLast; ++j) AddLine(out, '+', now[j]);
      line = changes[i].oldLast;
    }
    for (; line < oldEnd; ++line) AddLine(out, ' ', old[line]);
    c = last + 1;
  }
  return out;
}

}  // namespace vetrasc
