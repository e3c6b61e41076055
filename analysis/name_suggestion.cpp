/*
 * Picks the known name that a misspelt word most likely means, and picks none when the choice is
 * in doubt. StatementNames gathers the candidates; NearestName tries them in stages, from a
 * difference in case through a bounded edit distance to a shared beginning, and a later stage runs
 * only if the earlier ones settled nothing.
 */
#include "analysis/name_suggestion.h"

#include <algorithm>
#include <string>

#include "vocabulary/ascii.h"
#include "vocabulary/functions.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_kind.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

// Shorter words are too easily one edit from anything.
constexpr size_t kShortestMisspelling = 3;
constexpr size_t kShortestPrefix = 3;

// Words of 3 or 4 characters allow one edit, 5 to 8 two, longer ones three. A limit of 0 still
// lets a shorter word match a name that differs only in case.
size_t DistanceLimit(size_t length) {
  if (length < kShortestMisspelling) return 0;
  if (length <= 4) return 1;
  return length <= 8 ? 2 : 3;
}

bool SameFolded(char a, char b) {
  return FoldCase(static_cast<unsigned char>(a)) == FoldCase(static_cast<unsigned char>(b));
}

// Edits from `a` to `b`, a swap of two neighbours counting as one, without
// regard to case; limit + 1 as soon as the distance must pass `limit`.
size_t EditDistance(std::string_view a, std::string_view b, size_t limit) {
  const size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  // Each edit changes the length by at most one, so the difference in length is a lower bound.
  if (apart > limit) return limit + 1;
  // Three rows suffice: a swap looks two rows back, the other edits one.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    size_t rowBest = current[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = SameFolded(a[i - 1], b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      // For tiem and time the last two letters cross, so the cost is that of ti against ti plus
      // one: 1 instead of 2.
      if (i > 1 && j > 1 && SameFolded(a[i - 1], b[j - 2]) && SameFolded(a[i - 2], b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
      rowBest = std::min(rowBest, current[j]);
    }
    // Later rows cannot fall below this row's minimum, and a swap from the row before, already at
    // the limit or above, adds one.
    if (rowBest > limit) return limit + 1;
    // The rows rotate, which leaves the newest in previous; current gets old values that the next
    // round overwrites.
    before.swap(previous);
    previous.swap(current);
  }
  return previous[b.size()];
}

const std::vector<std::string>& MatrixNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (uint32_t row = 0; row < kMatrixRows; ++row) {
      for (uint32_t column = 0; column < kMatrixColumns; ++column) {
        all.push_back(kMatrixPrefix + std::to_string(row) + std::to_string(column));
      }
    }
    return all;
  }();
  return names;
}

}  // namespace

std::optional<NameSuggestion> NearestName(std::string_view word,
                                          std::span<const NameCandidate> candidates) {
  // A pass of its own, so an exact match late in the list still wins over a near one early on.
  for (const NameCandidate& candidate : candidates) {
    if (candidate.name == word) return std::nullopt;
  }
  for (const NameCandidate& candidate : candidates) {
    if (candidate.exactCase && EqualsIgnoreCase(candidate.name, word)) {
      return NameSuggestion{candidate.name, true};
    }
  }
  // Two names as near as each other say neither.
  const size_t limit = DistanceLimit(word.size());
  std::optional<NameSuggestion> best;
  size_t bestDistance = limit + 1;
  bool tied = false;
  for (const NameCandidate& candidate : candidates) {
    const size_t distance = EditDistance(word, candidate.name, limit);
    // best is set whenever bestDistance is within the limit, so reading it here is valid. Names
    // that differ only in case do not compete.
    tied = tied || (distance == bestDistance && distance <= limit &&
                    !EqualsIgnoreCase(candidate.name, best->name));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = NameSuggestion{candidate.name};
      // A nearer name ends a tie between farther ones.
      tied = false;
    }
  }
  if (tied) return std::nullopt;
  if (best || word.size() < kShortestPrefix) return best;
  // A start that several names share says none of them.
  for (const NameCandidate& candidate : candidates) {
    if (!StartsWithIgnoreCase(candidate.name, word)) continue;
    // Mat begins every matrix name, for instance, so it cannot single one out.
    if (best) return std::nullopt;
    best = NameSuggestion{candidate.name};
  }
  return best;
}

std::vector<NameCandidate> StatementNames(std::span<const std::string_view> parameters) {
  std::vector<NameCandidate> names;
  for (const std::string_view parameter : parameters) {
    // A parameter whose name resolves to something else is left out, since writing it would not
    // reach the parameter.
    if (ResolveName(parameter, parameters).kind == NameKind::Parameter) {
      names.push_back({parameter, true});
    }
  }
  for (const NamedRegister& builtin : kBuiltinRegisters) names.push_back({builtin.name});
  for (const std::string& matrix : MatrixNames()) names.push_back({matrix});
  for (const char* function : kFunctionNames) names.push_back({function});
  names.push_back({TokenText(TokenKind::EndScript)});
  return names;
}

}  // namespace vetrasc
