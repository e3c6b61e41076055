// The evaluation of every corpus script at a few sets of inputs, as text
// that shows every bit: what each platform's build must reproduce exactly
// (evaluation_bits.txt holds the native build's).
#ifndef VETRASC_TESTS_RUNTIME_EVALUATION_BITS_H_
#define VETRASC_TESTS_RUNTIME_EVALUATION_BITS_H_

#include <string>
#include <vector>

namespace vetrasc {

/// One line per compiled corpus script and input set: the script's name, the
/// set's number, the matrix's 16 elements and three transformed vertices in
/// hexadecimal.
std::vector<std::string> EvaluationBitLines();

}  // namespace vetrasc

#endif  // VETRASC_TESTS_RUNTIME_EVALUATION_BITS_H_
