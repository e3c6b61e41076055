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
    default:  // kFunctionDegToRad
      return x * kRadiansPerDegree;
  }
}

// The registers before the first instruction. Temporaries are left as they
// are: the verifier lets through only files that write one before reading it.
void Start(const vetrasc_program& program, const EvaluationInputs& inputs,
           float (&registers)[kRegisterCount]) {
  constexpr size_t kMatrixSize = size_t{kMatrixRows} * kMatrixColumns * sizeof(float);
  std::memcpy(registers + kFirstMatrixRegister, program.start + kFirstMatrixRegister, kMatrixSize);
  std::memcpy(registers + kFirstParamRegister, inputs.parameters, kMaxParams * sizeof(float));
  registers[kRegisterTime] = inputs.time;
  registers[kRegisterElapsed] = inputs.elapsed;
  for (uint32_t i = 0; i < program.constantCount; ++i) {
    registers[kFirstConstantRegister + i] = program.start[kFirstConstantRegister + i];
  }
  std::memcpy(registers + kRegisterLevelOffsetX, inputs.levelOffset, 3 * sizeof(float));
}

// What instruction `at` computes, reading only the operands it has.
inline float Operate(const CompiledInstruction& at, const float (&registers)[kRegisterCount]) {
  switch (at.opcode) {
    case kOpAdd:
      return registers[at.a] + registers[at.b];
    case kOpSubtract:
      return registers[at.a] - registers[at.b];
    case kOpMultiply:
      return registers[at.a] * registers[at.b];
    case kOpDivide:
      return registers[at.a] / registers[at.b];
    case kOpModulo:
      return FloatModulo(registers[at.a], registers[at.b]);
    case kOpCall:
      return Call(at.a, registers[at.b]);
    case kOpNegate:
      return -registers[at.a];
    case kOpMove:
      return registers[at.a];
    case kOpLess:
      return registers[at.a] < registers[at.b] ? 1.0f : 0.0f;
    default:  // kOpGreater
      return registers[at.a] > registers[at.b] ? 1.0f : 0.0f;
  }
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
  const size_t count = program.instructionCount;
  for (size_t i = 0; i < count; ++i) {
    const CompiledInstruction at = code[i];
    const float result = Operate(at, registers);
    if constexpr (kTraced) trace[i] = Step(at, registers, result);
    registers[at.dest] = result;
  }
  for (uint32_t i = 0; i < kMatrixRows * kMatrixColumns; ++i) {
    matrix[i] = CanonicalNan(registers[kFirstMatrixRegister + i]);
  }
}

}  // namespace

void Evaluate(const vetrasc_program& program, const EvaluationInputs& inputs, float* matrix,
              TraceStep* trace) {
  if (trace != nullptr) {
    Run<true>(program, inputs, matrix, trace);
  } else {
    Run<false>(program, inputs, matrix, nullptr);
  }
}

}  // namespace vetrasc
