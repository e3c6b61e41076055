// vetrasc::Program (include/vetrasc/runtime.h) over the loaded block.
#include <cstring>

#include "runtime/evaluator.h"
#include "runtime/program_image.h"
#include "runtime/vertex_transform.h"
#include "vetrasc/runtime.h"

namespace vetrasc {

// Wraps the single block that LoadProgram returns in an owning C++ object. Load yields either that
// object or the fault's reason and offset; the accessors read the block's fixed fields, and
// evaluation and transformation go on to free functions. A Program that was moved from holds null,
// so it may only be destroyed or assigned to. The strict comparison here leaves at least one byte
// of load.reason beyond a reason of kCapacity characters.
static_assert(ProgramLoad::kReasonCapacity > FileFault::kCapacity);

ProgramLoad Program::Load(const unsigned char* bytes, size_t size) {
  ProgramLoad load;
  FileFault fault;
  vetrasc_program* loaded = LoadProgram({bytes, size}, fault);
  if (loaded != nullptr) {
    load.program.emplace(Program(loaded));
  } else {
    std::memcpy(load.reason, fault.Reason().data(), fault.Reason().size());
    load.offset = fault.Offset();
  }
  return load;
}

Program& Program::operator=(Program&& other) noexcept {
  // Without this test a self-move would free the block and then lose it.
  if (this != &other) {
    FreeProgram(program);
    program = other.program;
    // Both objects would otherwise free the same block.
    other.program = nullptr;
  }
  return *this;
}

Program::~Program() {
  FreeProgram(program);
}

size_t Program::ParameterCount() const {
  return program->paramCount;
}

std::string_view Program::ParameterName(size_t index) const {
  const char* name = program->ParamName(index);
  // A string_view must not be built from the null that an index out of range gives.
  return name != nullptr ? std::string_view(name) : std::string_view();
}

int Program::InputSource() const {
  return program->inputSource;
}

int Program::OutputForm() const {
  return program->outputForm;
}

size_t Program::OutputSize() const {
  return vetrasc::OutputSize(program->outputForm);
}

size_t Program::InstructionCount() const {
  return program->instructionCount;
}

Matrix Program::Evaluate(const Inputs& inputs) const {
  return EvaluateTraced(inputs, nullptr);
}

Matrix Program::EvaluateTraced(const Inputs& inputs, TraceStep* trace) const {
  Matrix matrix;
  vetrasc::Evaluate(
      *program, {inputs.time, inputs.elapsed, inputs.parameters.data(), inputs.levelOffset.data()},
      matrix.data(), trace);
  return matrix;
}

void Program::Transform(const Matrix& matrix, const float* in, size_t count, float* out) const {
  TransformVertices(program->outputForm, matrix.data(), in, count, out);
}

}  // namespace vetrasc
