/*
 * Loads the file first, since --param names can only be looked up in a loaded program, then fills
 * the inputs and goes one of two ways: WriteImage renders a picture, or Runner evaluates the
 * program and hands each result to a text or JSON writer. A failed load or an unknown name returns
 * before a writer exists. RunFile holds the loaded program and the writer for as long as Runner
 * uses them.
 */
#include "run/run_file.h"

#include <cstdio>
#include <string>
#include <vector>

#include "format/lister.h"
#include "run/load_file.h"
#include "run/run_output.h"
#include "runtime/preview_renderer.h"

#if VETRASC_RUN_PNG
#include "run/png_file.h"
#endif

namespace vetrasc::run {
namespace {

// "Speed, Sway" or "none".
std::string ParameterNames(const Program& program) {
  std::string names;
  for (size_t i = 0; i < program.ParameterCount(); ++i) {
    if (i > 0) names += ", ";
    names += Printable(program.ParameterName(i));
  }
  return names.empty() ? "none" : names;
}

// The inputs of the options, parameters by the file's names.
bool SetInputs(const RunOptions& options, const Program& program, Inputs& inputs) {
  inputs.time = options.time;
  inputs.elapsed = options.elapsed;
  inputs.levelOffset = options.levelOffset;
  // Applied in command-line order, so of two --param with the same name the last one counts.
  // Parameters not named keep the value that Inputs started with.
  for (const NamedValue& param : options.params) {
    size_t index = 0;
    while (index < program.ParameterCount() && program.ParameterName(index) != param.name) ++index;
    if (index == program.ParameterCount()) {
      std::fprintf(stderr,
                   "vetrasc-run: %s has no parameter '%s' (its parameters: %s)\n"
                   "Try 'vetrasc-run --help' for more information.\n",
                   Printable(options.file).c_str(), Printable(param.name).c_str(),
                   ParameterNames(program).c_str());
      return false;
    }
    inputs.parameters[index] = param.value;
  }
  return true;
}

#if VETRASC_RUN_PNG
// The preview picture of the program at `inputs`, as --image FILE.
RunStatus WriteImage(const RunOptions& options, const Program& program, const Inputs& inputs) {
  std::vector<uint8_t> rgba(options.size * options.size * kPreviewChannels);
  RenderPreview(program, inputs, options.size, rgba.data());
  std::string error;
  if (!WritePngFile(options.image, rgba.data(), options.size, options.size, error)) {
    std::fprintf(stderr, "vetrasc-run: %s: %s\n", Printable(options.image).c_str(), error.c_str());
    return kRunInvalid;
  }
  return kRunOk;
}
#endif

// Keeps references to the options and the program, so both must outlive it. The coordinates buffer
// is sized once and reused: each evaluation overwrites it, so a RunOutput has to use what it gets
// before the next frame.
class Runner {
 public:
  Runner(const RunOptions& chosen, const Program& loaded)
      : options(chosen),
        program(loaded),
        coordinates(chosen.vertices.size() * loaded.OutputSize()) {
    // Two inputs become six floats in a row, the layout handed to Transform.
    for (const auto& vertex : options.vertices)
      vertices.insert(vertices.end(), vertex.begin(), vertex.end());
  }

  void Once(const Inputs& inputs, RunOutput& output) {
    // One slot per instruction, made beforehand because EvaluateTraced gets a bare pointer; empty
    // without --trace.
    std::vector<TraceStep> trace(options.trace ? program.InstructionCount() : 0);
    const Matrix matrix =
        options.trace ? program.EvaluateTraced(inputs, trace.data()) : program.Evaluate(inputs);
    output.Evaluation(trace, matrix, Transformed(matrix));
  }

  // Frame i at options.time + i × options.step, in double precision rounded
  // once, so that a late frame's time does not drift.
  void Frames(Inputs inputs, RunOutput& output) {
    for (uint64_t i = 0; i < *options.frames; ++i) {
      // With time 0 and step 0.1, frame 10 multiplies the float nearest 0.1 by 10 and rounds to 1,
      // where ten float additions would give 1.0000001.
      inputs.time = static_cast<float>(static_cast<double>(options.time) +
                                       static_cast<double>(i) * static_cast<double>(options.step));
      const Matrix matrix = program.Evaluate(inputs);
      output.Frame(inputs.time, matrix, Transformed(matrix));
      if (std::ferror(stdout)) return;  // a closed pipe: no use going on
    }
  }

 private:
  const std::vector<float>& Transformed(const Matrix& matrix) {
    program.Transform(matrix, vertices.data(), options.vertices.size(), coordinates.data());
    return coordinates;
  }

  const RunOptions& options;
  const Program& program;
  std::vector<float> vertices;  // 3 floats each
  std::vector<float> coordinates;
};

}  // namespace

RunStatus RunFile(const RunOptions& options) {
  const std::optional<LoadedFile> loaded = LoadFile(options.file, options.compile);
  if (!loaded) return kRunInvalid;
  Inputs inputs;
  if (!SetInputs(options, loaded->program, inputs)) return kRunUsage;
#if VETRASC_RUN_PNG
  if (!options.image.empty()) return WriteImage(options, loaded->program, inputs);
#endif
  const RunSubject subject{options, loaded->fields, loaded->program, inputs};
  const std::unique_ptr<RunOutput> output =
      options.json ? MakeJsonOutput(subject, stdout) : MakeTextOutput(subject, stdout);
  Runner runner(options, loaded->program);
  if (options.frames) {
    runner.Frames(inputs, *output);
  } else {
    runner.Once(inputs, *output);
  }
  // Needed also when Frames stopped early or had no frames: in JSON it closes the list and the
  // document. A failed write still gives kRunOk here; the caller in main checks standard output
  // afterwards and changes the status.
  output->Finish();
  return kRunOk;
}

}  // namespace vetrasc::run
