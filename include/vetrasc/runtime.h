// The reference evaluator of compiled script files, for C++ (C++17 or later):
// load a file once, then evaluate its matrix and transform vertices with it
// as often as needed. Loading verifies the file as vetrasc_verify does and
// allocates one block; a loaded program is immutable, so any number of
// threads may use it at once, and evaluating or transforming never
// allocates, never fails and never reads outside the program. The same
// inputs give the same bits on every platform. The C interface is in
// vetrasc.h; both are in the Vetrasc::runtime library, which an engine
// links without the compiler.
#ifndef VETRASC_RUNTIME_H_
#define VETRASC_RUNTIME_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct vetrasc_program;

namespace vetrasc {

/// What a script reads from its caller. Registers the caller leaves alone
/// read 0.
struct Inputs {
  float time = 0;
  float elapsed = 0;
  std::array<float, 6> parameters{};   // in the file's declaration order
  std::array<float, 3> levelOffset{};  // X, Y, Z
};

/// The 16 matrix values, row-major: element 4 × row + column is
/// Mat<row><column>.
using Matrix = std::array<float, 16>;

/// What one instruction read and wrote in a traced evaluation.
struct TraceStep {
  // The instruction as the file holds it.
  uint8_t opcode = 0;
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t dest = 0;
  float left = 0;    // register a's value; for a call, its argument, register b's
  float right = 0;   // register b's value for the binary operations; 0 otherwise
  float result = 0;  // what it wrote to dest
};

struct ProgramLoad;

/// A loaded compiled file.
class Program {
 public:
  /// Loads the `size` bytes at `bytes` (which may be null when `size` is 0).
  static ProgramLoad Load(const unsigned char* bytes, size_t size);

  Program(Program&& other) noexcept : program(other.program) { other.program = nullptr; }
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  /// The declared parameters, in order; the name is empty out of range.
  size_t ParameterCount() const;
  std::string_view ParameterName(size_t index) const;
  /// The input source (0-6) and output form (0-3), numbered as the file
  /// numbers them.
  int InputSource() const;
  int OutputForm() const;
  /// The coordinates Transform gives per vertex: 2, 3, 2 or 3 by output form.
  size_t OutputSize() const;
  size_t InstructionCount() const;

  /// Runs the instructions once from the registers' starting values.
  Matrix Evaluate(const Inputs& inputs) const;
  /// Evaluate, recording each instruction in `trace`, which holds
  /// InstructionCount() steps.
  Matrix EvaluateTraced(const Inputs& inputs, TraceStep* trace) const;
  /// Transforms `count` vertices of 3 floats each at `in` by `matrix` into
  /// OutputSize() floats each at `out`: the row vector (x, y, z, 1) times the
  /// matrix, divided by z' or w' for the projected forms.
  void Transform(const Matrix& matrix, const float* in, size_t count, float* out) const;

 private:
  explicit Program(vetrasc_program* loaded) : program(loaded) {}

  vetrasc_program* program;
};

/// What Load gave: the program, or why the bytes were refused.
struct ProgramLoad {
  /// Room for the longest reason and its NUL.
  static constexpr size_t kReasonCapacity = 129;

  std::optional<Program> program;  // empty when the bytes were refused
  /// The verifier's reason, or "out of memory", with the offset of the field
  /// at fault (0 for memory).
  char reason[kReasonCapacity] = {};
  size_t offset = 0;

  explicit operator bool() const { return program.has_value(); }
  std::string_view Reason() const { return reason; }
};

}  // namespace vetrasc

#endif  // VETRASC_RUNTIME_H_
