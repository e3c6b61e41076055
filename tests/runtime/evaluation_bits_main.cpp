// Prints EvaluationBitLines, to write evaluation_bits.txt from a native build
// once a change in the evaluator's meaning is intended:
//   build/dev/runtime_evaluation_bits > tests/runtime/evaluation_bits.txt
#include <cstdio>
#include <string>

#include "tests/runtime/evaluation_bits.h"

int main() {
  for (const std::string& line : vetrasc::EvaluationBitLines()) std::printf("%s\n", line.c_str());
  return 0;
}
