// Milliseconds a frame of the playground's 256 × 256 preview, natively: each
// example drawn by RenderPreview at a new time each frame, with the values the
// playground opens it with. bench/web/playground_bench.js measures the same
// frames in Chromium.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/preview_renderer.h"
#include "vetrasc/compiler.h"
#include "vetrasc/runtime.h"

namespace vetrasc::bench {
namespace {

constexpr size_t kSize = 256;
constexpr float kFrameTime = 1.0f / 60;

struct Example {
  const char* file;
  Inputs inputs;  // the playground's values for it
};

const Example kExamples[] = {
    {"water.txt", {0, 0, {0.1f, 0.05f, 0.2f}}},
    {"rotate.txt", {0, 0, {45}}},
    {"projector.txt", {0, 0, {1, 0.5f}}},
};

Program LoadExample(const char* file) {
  std::ifstream in(std::string(VETRASC_EXAMPLES_DIR) + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const CompileResult compiled = Compile(text.str());
  ProgramLoad load = Program::Load(compiled.bytes.data(), compiled.bytes.size());
  if (!load) std::abort();
  return std::move(*load.program);
}

void BM_Preview(benchmark::State& state) {
  const Example& example = kExamples[state.range(0)];
  const Program program = LoadExample(example.file);
  std::vector<uint8_t> rgba(kSize * kSize * kPreviewChannels);
  Inputs inputs = example.inputs;
  for (auto _ : state) {
    inputs.time += kFrameTime;
    inputs.elapsed += kFrameTime;
    RenderPreview(program, inputs, kSize, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
  }
  state.SetLabel(example.file);
}
BENCHMARK(BM_Preview)->DenseRange(0, std::size(kExamples) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vetrasc::bench

BENCHMARK_MAIN();
