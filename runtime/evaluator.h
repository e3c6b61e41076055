// The reference meaning of a compiled file: the register file's starting
// values, then each instruction once, in file order, in binary32 arithmetic.
#ifndef VETRASC_RUNTIME_EVALUATOR_H_
#define VETRASC_RUNTIME_EVALUATOR_H_

#include <cstdint>

#include "runtime/program_image.h"
#include "vetrasc/runtime.h"

namespace vetrasc {

/// What the caller gives an evaluation.
struct EvaluationInputs {
  float time = 0;
  float elapsed = 0;
  const float* parameters = nullptr;   // kMaxParams values
  const float* levelOffset = nullptr;  // X, Y, Z
};

/// Runs `program` once and writes its 16 matrix values to `matrix`, with
/// every NaN the quiet NaN. With `trace`, one step per instruction there.
void Evaluate(const vetrasc_program& program, const EvaluationInputs& inputs, float* matrix,
              TraceStep* trace);

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_EVALUATOR_H_
