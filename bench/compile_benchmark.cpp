// In-process throughput of Compile: the examples, the scaled
// shapes, the two limits of a single statement, and the cost of the
// diagnostics a left chain prints once its code overflows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/script_shapes.h"
#include "compiler/compile.h"
#include "compiler/script_compiler.h"
#include "vetrasc/compiler.h"

namespace vetrasc::bench {
namespace {

constexpr size_t kMegabyte = size_t{1000} * 1000;
constexpr const char* kTooLarge =
    "Script is too large. Either reduce the script size or increase the size of the bytecode "
    "buffers.";

// What the command line's printer does: one line per diagnostic, written and
// flushed, here to the null device.
class LinePrinter final : public DiagnosticSink {
 public:
  void Report(int64_t line, std::string_view message, size_t, size_t) override {
    char digits[24];
    const auto number = std::to_chars(digits, digits + sizeof digits, line);
    std::fwrite("Line ", 1, 5, file);
    std::fwrite(digits, 1, static_cast<size_t>(number.ptr - digits), file);
    std::fwrite(": ", 1, 2, file);
    std::fwrite(message.data(), 1, message.size(), file);
    std::fputc('\n', file);
    std::fflush(file);
    ++lines;
  }

  FILE* file = nullptr;
  int64_t lines = 0;
};
LinePrinter printer;

// How the command-line tool compiles: diagnostics printed, no source map.
constexpr CompileOptions kToolOptions = {.diagnostics = &printer, .sourceMap = false};

// Generating 100 MB takes longer than compiling it, and the benchmark library
// calls a benchmark several times, so the last input made is kept.
const std::string& CachedInput(const std::string& key, const std::function<std::string()>& make) {
  static std::string cachedKey;
  static std::string cachedText;
  if (key != cachedKey) {
    cachedText.clear();
    cachedText.shrink_to_fit();
    cachedText = make();
    cachedKey = key;
  }
  return cachedText;
}

// Compiles `text` once per iteration; a result other than `succeeds` is an
// error, so that a shape that stopped compiling is not timed as fast. The
// examples go through the library's Compile, everything else as the tool
// compiles.
void RunCompile(benchmark::State& state, const std::string& text, bool succeeds,
                const CompileOptions& options = kToolOptions) {
  printer.lines = 0;
  for (auto _ : state) {
    const CompileResult result = Compile(text, options);
    benchmark::DoNotOptimize(result.bytes.data());
    if (result.succeeded != succeeds) {
      state.SkipWithError(succeeds ? "the input failed to compile" : "the input compiled");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

using ShapeMaker = Twin (*)(size_t size);

void RegisterExamples() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VETRASC_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::string text;
    if (!ReadFile(file, text)) continue;
    benchmark::RegisterBenchmark(
        ("Example/" + file.stem().string()).c_str(),
        [text](benchmark::State& state) { RunCompile(state, text, true, CompileOptions{}); });
  }
}

void CompileScaled(benchmark::State& state, const std::string& label, ShapeMaker make,
                   size_t size) {
  RunCompile(state, CachedInput(label, [&] { return make(size).script; }), true);
}

void RegisterScaled(const std::string& name, ShapeMaker make) {
  for (size_t megabytes : {1, 10, 100}) {
    const std::string label = name + "/" + std::to_string(megabytes) + "MB";
    benchmark::RegisterBenchmark(label.c_str(), CompileScaled, label, make, megabytes * kMegabyte)
        ->Unit(benchmark::kMillisecond);
  }
}

void CompileLeftChainThatFits(benchmark::State& state) {
  RunCompile(state, MakeLeftChain(LeftChainTermsThatFit()).script, true);
}

void CompileNestedAssignment(benchmark::State& state) {
  RunCompile(state, MakeNestedAssignment(kMaxNesting).script, true);
}

// Each term past the fit adds one instruction, so four lines of diagnostics;
// the time per line should stay that of DiagnosticLine plus a few bytes of
// parsing, whatever the length of the chain.
void CompileLeftChainOverflow(benchmark::State& state, uint32_t extraTerms) {
  RunCompile(state, MakeLeftChain(LeftChainTermsThatFit() + extraTerms).script, false);
  state.counters["line"] =
      benchmark::Counter(static_cast<double>(printer.lines),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PrintDiagnosticLine(benchmark::State& state) {
  for (auto _ : state) printer.Report(4, kTooLarge, 0, 0);
}

void RegisterLimits() {
  benchmark::RegisterBenchmark("LeftChainThatFits", CompileLeftChainThatFits);
  benchmark::RegisterBenchmark("NestedAssignment/kMaxNesting", CompileNestedAssignment);
  for (uint32_t extraTerms : {1000u, 10000u, 100000u}) {
    const std::string name = "LeftChainOverflow/" + std::to_string(extraTerms) + "terms";
    benchmark::RegisterBenchmark(name.c_str(), CompileLeftChainOverflow, extraTerms)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("DiagnosticLine", PrintDiagnosticLine);
}

void RegisterAll() {
  RegisterExamples();
  RegisterScaled("Comments", [](size_t size) { return MakeShape(Shape::Comments, size); });
  RegisterScaled("NoCode", [](size_t size) { return MakeShape(Shape::NoCode, size); });
  RegisterScaled("NestedLines", [](size_t size) { return MakeNestedLines(size, kMaxNesting); });
  RegisterLimits();
}

}  // namespace
}  // namespace vetrasc::bench

int main(int argc, char** argv) {
  using vetrasc::bench::printer;
  printer.file = std::fopen("/dev/null", "w");
  if (printer.file == nullptr) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vetrasc::bench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fclose(printer.file);
  return 0;
}
