// Feeds arbitrary bytes to the runtime, once as a compiled file and once as a
// script, and evaluates what loads with inputs drawn from the bytes' hash:
// random bits and the values that matter (zeros, infinities, NaNs,
// subnormals, the largest floats). As a file, the load accepts exactly what
// the verifier accepts, with its reason; every script that compiles loads.
// A loaded program evaluates the same twice and when traced; its matrix is
// the identity overwritten by the trace's last write to each element; every
// NaN that comes out of it is the quiet NaN; and nothing reads outside the
// program, which AddressSanitizer watches.
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "format/compiled_file_verifier.h"
#include "fuzz/abort.h"
#include "vetrasc/compiler.h"
#include "vetrasc/runtime.h"
#include "vetrasc/vetrasc.h"
#include "vocabulary/float_bits.h"
#include "vocabulary/registers.h"

namespace vetrasc {
namespace {

constexpr uint32_t kQuietNan = 0x7fc00000;

// A pseudo-random sequence seeded by the bytes (FNV-1a, then xorshift).
class Draw {
 public:
  explicit Draw(std::span<const uint8_t> bytes) {
    for (const uint8_t byte : bytes) state = (state ^ byte) * 0x100000001b3;
  }

  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 32);
  }

  // A float's bits: one time in four a value that matters, else any bits.
  float Float() {
    static const uint32_t kSpecial[] = {
        0x00000000, 0x80000000, 0x3f800000, 0xbf800000, 0x3f000000, 0x7f800000,
        0xff800000, 0x7fc00000, 0xffc00001, 0x7f7fffff, 0x00000001, 0x000116c2,
        0x4640e6b6, 0x7149f2ca, 0x40490fdb, 0x3fc90fdb,
    };
    const uint32_t pick = Next();
    if (pick % 4 == 0) return FloatFromBits(kSpecial[(pick >> 8) % std::size(kSpecial)]);
    return FloatFromBits(Next());
  }

 private:
  uint64_t state = 0xcbf29ce484222325;
};

bool IsOtherNan(float value) {
  return value != value && FloatBits(value) != kQuietNan;
}

Inputs DrawInputs(Draw& draw) {
  Inputs inputs;
  inputs.time = draw.Float();
  inputs.elapsed = draw.Float();
  for (float& value : inputs.parameters) value = draw.Float();
  for (float& value : inputs.levelOffset) value = draw.Float();
  return inputs;
}

bool SameBits(const Matrix& a, const Matrix& b) {
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// The matrix is the identity with the trace's last write to each element.
void CheckAgainstTrace(const Matrix& matrix, const std::vector<TraceStep>& trace) {
  for (uint32_t i = 0; i < matrix.size(); ++i) {
    float expected = i % 5 == 0 ? 1.0f : 0.0f;
    for (const TraceStep& step : trace) {
      if (step.dest == kFirstMatrixRegister + i) expected = step.result;
    }
    if (FloatBits(matrix[i]) != FloatBits(expected)) Abort("element %u is not the trace's", i);
  }
}

void CheckEvaluation(const Program& program, Draw& draw) {
  const Inputs inputs = DrawInputs(draw);
  const Matrix matrix = program.Evaluate(inputs);
  if (!SameBits(program.Evaluate(inputs), matrix)) Abort("a second evaluation differs");
  std::vector<TraceStep> trace(program.InstructionCount());
  if (!SameBits(program.EvaluateTraced(inputs, trace.data()), matrix)) {
    Abort("the traced evaluation differs");
  }
  CheckAgainstTrace(matrix, trace);
  for (const float value : matrix) {
    if (IsOtherNan(value)) Abort("a matrix NaN of bits %08x", FloatBits(value));
  }
  for (const TraceStep& step : trace) {
    if (IsOtherNan(step.left) || IsOtherNan(step.right) || IsOtherNan(step.result)) {
      Abort("a trace NaN other than the quiet one");
    }
  }
  float in[6];
  for (float& value : in) value = draw.Float();
  float out[6];
  program.Transform(matrix, in, 2, out);
  for (size_t i = 0; i < 2 * program.OutputSize(); ++i) {
    if (IsOtherNan(out[i])) Abort("a transformed NaN of bits %08x", FloatBits(out[i]));
  }
}

void CheckFile(std::span<const uint8_t> bytes, Draw& draw) {
  CompiledFile file;
  FileProblem problem;
  const bool valid = VerifyCompiledFile(bytes, file, &problem);
  const ProgramLoad load = Program::Load(bytes.data(), bytes.size());
  if (static_cast<bool>(load) != valid) Abort("the load and the verifier disagree");
  if (!valid && (load.Reason() != problem.reason || load.offset != problem.offset)) {
    Abort("the load refuses with \"%s\" at %zu", load.reason, load.offset);
  }
  vetrasc_program* program = vetrasc_program_load(bytes.data(), bytes.size(), nullptr, 0);
  if ((program != nullptr) != valid) Abort("the C load and the verifier disagree");
  vetrasc_program_free(program);
  if (load) CheckEvaluation(*load.program, draw);
}

void CheckScript(std::span<const uint8_t> data, Draw& draw) {
  const CompileResult compiled =
      Compile(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!compiled.succeeded) return;
  const ProgramLoad load = Program::Load(compiled.bytes.data(), compiled.bytes.size());
  if (!load) Abort("a compiled script does not load: %s", load.reason);
  CheckEvaluation(*load.program, draw);
}

}  // namespace
}  // namespace vetrasc

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  vetrasc::Draw draw(bytes);
  vetrasc::CheckFile(bytes, draw);
  vetrasc::CheckScript(bytes, draw);
  return 0;
}
