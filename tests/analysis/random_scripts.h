// Random scripts that compile, for the properties of the formatter and the
// decompiler: every kind of statement the parser takes, nested assignments
// and parentheses left open among them, written with random spaces, line
// ends, comments and letter case.
#ifndef VETRASC_TESTS_ANALYSIS_RANDOM_SCRIPTS_H_
#define VETRASC_TESTS_ANALYSIS_RANDOM_SCRIPTS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vetrasc {

/// `count` scripts from `seed`, each of them compiling.
std::vector<std::string> RandomScripts(uint32_t seed, size_t count);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_ANALYSIS_RANDOM_SCRIPTS_H_
