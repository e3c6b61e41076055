// In-process throughput of ScriptCompiler::Compile: the examples, the scaled
// shapes, the two limits of a single statement, and the cost of the
// diagnostics a left chain prints once its code overflows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdarg>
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
#include "compiler/script_compiler.h"

namespace vetrasc::bench {
namespace {

constexpr size_t kMegabyte = size_t{1000} * 1000;
constexpr const char* kTooLarge =
    "Script is too large. Either reduce the script size or increase the size of the bytecode "
    "buffers.";

// A callback is a plain function, so what it writes to lives here. It does
// what the command line's printer does: one line formatted into a buffer,
// then written and flushed, here to the null device.
struct DiagnosticSink {
  FILE* file = nullptr;
  int64_t lines = 0;
};
DiagnosticSink sink;

void PrintToSink(const char* format, ...) {
  static char text[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::fwrite(text, 1, std::strlen(text), sink.file);
  std::fputc('\n', sink.file);
  std::fflush(sink.file);
  ++sink.lines;
}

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
// error, so that a shape that stopped compiling is not timed as fast.
void RunCompile(benchmark::State& state, const std::string& text, bool succeeds,
                DiagnosticCallback callback = nullptr) {
  sink.lines = 0;
  for (auto _ : state) {
    ScriptCompiler compiler;
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
    const bool ok = compiler.Compile(text.c_str(), callback, bytes, size);
    benchmark::DoNotOptimize(bytes.get());
    if (ok != succeeds) {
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
        [text](benchmark::State& state) { RunCompile(state, text, true); });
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
  RunCompile(state, MakeLeftChain(LeftChainTermsThatFit() + extraTerms).script, false, PrintToSink);
  state.counters["line"] = benchmark::Counter(
      static_cast<double>(sink.lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PrintDiagnosticLine(benchmark::State& state) {
  for (auto _ : state) PrintToSink("Line %d: %s", 4, kTooLarge);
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
  RegisterScaled("Comments", [](size_t size) { return MakeShape(Shape::kComments, size); });
  RegisterScaled("NoCode", [](size_t size) { return MakeShape(Shape::kNoCode, size); });
  RegisterScaled("NestedLines", [](size_t size) { return MakeNestedLines(size, kMaxNesting); });
  RegisterLimits();
}

}  // namespace
}  // namespace vetrasc::bench

int main(int argc, char** argv) {
  using vetrasc::bench::sink;
  sink.file = std::fopen("/dev/null", "w");
  if (sink.file == nullptr) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vetrasc::bench::RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fclose(sink.file);
  return 0;
}
