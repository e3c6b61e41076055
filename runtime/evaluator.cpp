// Each instruction reads its operands from the register file and writes its
// result back before the next one runs, so a statement sees every write of
// the statements before it. No state survives an evaluation.
#include "runtime/evaluator.h"

#include <cstring>

#include "format/compiled_format.h"
#include "runtime/float_modulo.h"
#include "runtime/quiet_nan.h"
#include "runtime/rounded_trig.h"

namespace vetrasc {
namespace {

// π/180 rounded to binary32 once: 0.0174532924...
constexpr float kRadiansPerDegree = 0x1.1df46ap-6f;

float Call(uint8_t function, float x) {
  switch (function) {
    case kFunctionSin:
      return RoundedSin(x);
    case kFunctionCos:
      return RoundedCos(x);
    case kFunctionTan:
      return RoundedTan(x);
    case kFunctionSqrSin: {
      const float sine = RoundedSin(x);
      return sine * sine;
    }
    case kFunctionSqrCos: {
      const float cosine = RoundedCos(x);
      return cosine * cosine;
    }
    default:
      return x * kRadiansPerDegree;
  }
}

// The registers before the first instruction.
void Start(const vetrasc_program& program, const EvaluationInputs& inputs,
           float (&registers)[kRegisterCount]) {
  std::memcpy(registers, program.start, sizeof registers);
  std::memcpy(registers + kFirstParamRegister, inputs.parameters, kMaxParams * sizeof(float));
  registers[kRegisterTime] = inputs.time;
  registers[kRegisterElapsed] = inputs.elapsed;
  std::memcpy(registers + kRegisterLevelOffsetX, inputs.levelOffset, 3 * sizeof(float));
}

TraceStep Step(const CompiledInstruction& at, const float (&registers)[kRegisterCount],
               float result) {
  TraceStep step{at.opcode, at.a, at.b, at.dest, 0, 0, CanonicalNan(result)};
  if (at.opcode == kOpCall) {
    step.left = CanonicalNan(registers[at.b]);
  } else {
    step.left = CanonicalNan(registers[at.a]);
    if (at.opcode != kOpNegate && at.opcode != kOpMove) step.right = CanonicalNan(registers[at.b]);
  }
  return step;
}

template <bool kTraced>
void Run(const vetrasc_program& program, const EvaluationInputs& inputs, float* matrix,
         TraceStep* trace) {
  float registers[kRegisterCount];
  Start(program, inputs, registers);
  const CompiledInstruction* code = program.Code();
  for (size_t i = 0; i < program.instructionCount; ++i) {
    const CompiledInstruction at = code[i];
    // The verifier let through only registers that exist, and b = 0 where
    // there is no second operand; a call's a is its function.
    const float result = Operate(at.opcode, at.a, registers[at.a], registers[at.b]);
    if constexpr (kTraced) trace[i] = Step(at, registers, result);
    registers[at.dest] = result;
  }
  for (uint32_t i = 0; i < kMatrixRows * kMatrixColumns; ++i) {
    matrix[i] = CanonicalNan(registers[kFirstMatrixRegister + i]);
  }
}

}  // namespace

float Operate(uint8_t opcode, uint8_t function, float left, float right) {
  switch (opcode) {
    case kOpAdd:
      return left + right;
    case kOpSubtract:
      return left - right;
    case kOpMultiply:
      return left * right;
    case kOpDivide:
      return left / right;
    case kOpModulo:
      return FloatModulo(left, right);
    case kOpCall:
      return Call(function, right);
    case kOpNegate:
      return -left;
    case kOpMove:
      return left;
    case kOpLess:
      return left < right ? 1.0f : 0.0f;
    default:
      return left > right ? 1.0f : 0.0f;
  }
}

void Evaluate(const vetrasc_program& program, const EvaluationInputs& inputs, float* matrix,
              TraceStep* trace) {
  if (trace != nullptr) {
    Run<true>(program, inputs, matrix, trace);
  } else {
    Run<false>(program, inputs, matrix, nullptr);
  }
}

}  // namespace vetrasc
