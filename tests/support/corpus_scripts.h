// The fuzz corpus's scripts: one for every diagnostic sequence the compiler
// has, the examples, and every input a fuzzer ever failed on.
#ifndef VETRASC_TESTS_SUPPORT_CORPUS_SCRIPTS_H_
#define VETRASC_TESTS_SUPPORT_CORPUS_SCRIPTS_H_

#include <filesystem>
#include <vector>

namespace vetrasc {

/// The paths of fuzz/corpus, sorted.
std::vector<std::filesystem::path> CorpusScripts();

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_CORPUS_SCRIPTS_H_
