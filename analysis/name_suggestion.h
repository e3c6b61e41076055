// "Did you mean": the known name a misspelt word most likely stands for, by
// edit distance, by letter case (parameters are case-sensitive) and by a
// word that is the start of a longer name (End for EndScript).
#ifndef VETRASC_ANALYSIS_NAME_SUGGESTION_H_
#define VETRASC_ANALYSIS_NAME_SUGGESTION_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vetrasc {

/// A name a word may be meant as.
struct NameCandidate {
  std::string_view name;
  bool exactCase = false;  // a parameter: the same letters in another case name something else
};

struct NameSuggestion {
  std::string_view name;
  bool caseOnly = false;  // the word is the name in another case
};

/// The candidate `word` most likely misspells, compared without regard to
/// case: a candidate of exactCase spelt with the same letters; else the one
/// within the smallest edit distance (a letter added, dropped, changed or two
/// swapped), at most 1 for a word of 3 or 4 characters, 2 up to 8 and 3
/// beyond; else the one name that `word`, of 3 characters or more, begins.
/// None when nothing is close, two names are as near, the start is that of
/// several names, or `word` is a candidate itself.
std::optional<NameSuggestion> NearestName(std::string_view word,
                                          std::span<const NameCandidate> candidates);

/// The names a word of the statements can mean in a script that declares
/// `parameters` (in order): the parameters the statements reach, the
/// built-in registers, Mat00 to Mat33, the functions, and EndScript.
std::vector<NameCandidate> StatementNames(std::span<const std::string_view> parameters);

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_NAME_SUGGESTION_H_
