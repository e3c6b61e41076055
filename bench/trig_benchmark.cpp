// Nanoseconds a call of the runtime's correctly rounded sine, cosine and
// tangent, against the C library's float functions, on two sets of inputs:
// arguments of everyday size (|x| < 8) and floats of every exponent.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "vocabulary/float_bits.h"
#include "runtime/rounded_trig.h"

namespace vetrasc::bench {
namespace {

// Times six float functions, the runtime's three and wrappers of the C library's, over two seeded
// arrays of 4096 arguments. Each BENCHMARK line registers an instantiation of Everyday or
// AnyExponent, which builds its array once and hands it to Run. Run times whole passes, so one
// iteration is 4096 calls and the item rate counts single calls.
constexpr size_t kInputCount = 4096;

std::vector<float> EverydayInputs() {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> distribution(-8.0f, 8.0f);
  std::vector<float> inputs(kInputCount);
  for (float& x : inputs) x = distribution(random);
  return inputs;
}

// Uniform bits, the infinities and NaNs left out: every exponent equally.
std::vector<float> AnyExponentInputs() {
  std::mt19937 random(2);
  std::vector<float> inputs;
  while (inputs.size() < kInputCount) {
    const uint32_t bits = static_cast<uint32_t>(random());
    // An exponent field of all ones marks an infinity or a NaN: 0xff800000, minus infinity, masks
    // to 0x7f800000 and is drawn again. Zeros and subnormals stay in.
    if ((bits & 0x7f800000) != 0x7f800000) inputs.push_back(FloatFromBits(bits));
  }
  return inputs;
}

template <float (*function)(float)>
void Run(benchmark::State& state, const std::vector<float>& inputs) {
  for (auto _ : state) {
    for (float x : inputs) benchmark::DoNotOptimize(function(x));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * inputs.size()));
}

// A wrapper has one signature to name as a template argument, where std::sin is a set of
// overloads.
float LibrarySin(float x) {
  return std::sin(x);
}
float LibraryCos(float x) {
  return std::cos(x);
}
float LibraryTan(float x) {
  return std::tan(x);
}

template <float (*function)(float)>
void Everyday(benchmark::State& state) {
  // Static, since the library may call this function several times while it settles the iteration
  // count; the fixed seed gives each instantiation equal arguments.
  static const std::vector<float> inputs = EverydayInputs();
  Run<function>(state, inputs);
}

template <float (*function)(float)>
void AnyExponent(benchmark::State& state) {
  static const std::vector<float> inputs = AnyExponentInputs();
  Run<function>(state, inputs);
}

BENCHMARK(Everyday<RoundedSin>)->Name("RoundedSin/everyday");
BENCHMARK(Everyday<LibrarySin>)->Name("std::sin/everyday");
BENCHMARK(Everyday<RoundedCos>)->Name("RoundedCos/everyday");
BENCHMARK(Everyday<LibraryCos>)->Name("std::cos/everyday");
BENCHMARK(Everyday<RoundedTan>)->Name("RoundedTan/everyday");
BENCHMARK(Everyday<LibraryTan>)->Name("std::tan/everyday");
BENCHMARK(AnyExponent<RoundedSin>)->Name("RoundedSin/any_exponent");
BENCHMARK(AnyExponent<LibrarySin>)->Name("std::sin/any_exponent");
BENCHMARK(AnyExponent<RoundedCos>)->Name("RoundedCos/any_exponent");
BENCHMARK(AnyExponent<LibraryCos>)->Name("std::cos/any_exponent");
BENCHMARK(AnyExponent<RoundedTan>)->Name("RoundedTan/any_exponent");
BENCHMARK(AnyExponent<LibraryTan>)->Name("std::tan/any_exponent");

}  // namespace
}  // namespace vetrasc::bench

BENCHMARK_MAIN();
