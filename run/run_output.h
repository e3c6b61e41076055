// What vetrasc-run prints: as text, or as one JSON document.
#ifndef VETRASC_RUN_RUN_OUTPUT_H_
#define VETRASC_RUN_RUN_OUTPUT_H_

#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "format/compiled_file_reader.h"
#include "run/options.h"
#include "vetrasc/runtime.h"

namespace vetrasc::run {

/// Receives the run's results in order and prints them.
class RunOutput {
 public:
  virtual ~RunOutput() = default;
  /// The one evaluation of a run without --frames: its trace (empty without
  /// --trace), its matrix, and each input vertex's coordinates, the
  /// program's output size each.
  virtual void Evaluation(std::span<const TraceStep> trace, const Matrix& matrix,
                          std::span<const float> coordinates) = 0;
  /// One frame of --frames, printed at once.
  virtual void Frame(float time, const Matrix& matrix, std::span<const float> coordinates) = 0;
  /// The end of the run.
  virtual void Finish() = 0;
};

/// What a run describes: the file, its fields, the program and the inputs.
struct RunSubject {
  const RunOptions& options;
  const CompiledFile& fields;
  const Program& program;
  const Inputs& inputs;
};

/// The operands a traced instruction read: 2 for the binary operations, 1
/// for a call, a negation and a move. TraceStep::left and right hold them.
size_t OperandCount(const TraceStep& step);

/// Output as text lines to `out`: the trace, the matrix as four aligned rows
/// and a line per input vertex; or a line per frame.
std::unique_ptr<RunOutput> MakeTextOutput(const RunSubject& subject, FILE* out);
/// Output as one JSON document to `out`, written as the run goes.
std::unique_ptr<RunOutput> MakeJsonOutput(const RunSubject& subject, FILE* out);

}  // namespace vetrasc::run

#endif  // VETRASC_RUN_RUN_OUTPUT_H_
