/*
 * Lists the entries directly inside the corpus directory, sorted because directory_iterator
 * promises no order; subdirectories are not entered.
 */
#include "tests/support/corpus_scripts.h"

#include <algorithm>

namespace vetrasc {

std::vector<std::filesystem::path> CorpusScripts() {
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(VETRASC_FUZZ_CORPUS)) {
    scripts.push_back(entry.path());
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

}  // namespace vetrasc
