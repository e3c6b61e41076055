// The runtime's speed against its floors, all in one run: evaluating each
// example in process against Lua 5.4 running the example's twin (its
// statements as assignments to globals, loaded once, called with lua_pcall
// after setting Time) and against a hand-written C++ function that computes
// the same matrix with the same Sin, Cos and Tan; and transforming a million
// UV vectors against a plain loop doing the same product. Each figure is the
// minimum over repeated rounds, the rounds of the rivals alternating.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/script_shapes.h"
#include "runtime/rounded_trig.h"
#include "vetrasc/compiler.h"
#include "vetrasc/runtime.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace vetrasc::bench {
namespace {

constexpr int kRounds = 300;
constexpr int kCallsPerRound = 2000;
constexpr int kTransformRounds = 30;
constexpr size_t kVertices = 1000000;

using Clock = std::chrono::steady_clock;

// What every evaluation leaves, so that none is optimised away.
float sink = 0;

// Nanoseconds per call of `call(i)` in one round.
template <typename Call>
double TimeRound(int calls, Call call) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < calls; ++i) call(i);
  const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  return elapsed.count() / calls;
}

// The inputs of call i: time and elapsed move on, so no call repeats another.
Inputs InputsOf(const Inputs& base, int i) {
  Inputs inputs = base;
  inputs.time = base.time + 0.001f * static_cast<float>(i);
  inputs.elapsed = inputs.time;
  return inputs;
}

constexpr float kRadiansPerDegree = 0x1.1df46ap-6f;  // as the runtime's DegToRad
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The examples by hand, with the parameters in declaration order.
Matrix Projector(const Inputs& in) {
  Matrix m = kIdentity;
  const float sine = RoundedSin(in.elapsed);
  m[0] = in.parameters[0] * (1 + sine * sine * in.parameters[1]);
  m[5] = -m[0];
  m[10] = 1;
  m[12] = 0.5f + in.levelOffset[0];
  m[13] = 0.5f + in.levelOffset[2];
  return m;
}

Matrix Rotate(const Inputs& in) {
  Matrix m = kIdentity;
  const float angle = in.time * in.parameters[0] * kRadiansPerDegree;
  m[0] = RoundedCos(angle);
  m[1] = RoundedSin(angle);
  m[4] = -m[1];
  m[5] = m[0];
  m[12] = 0.5f - 0.5f * m[0] + 0.5f * m[1];
  m[13] = 0.5f - 0.5f * m[1] - 0.5f * m[0];
  return m;
}

Matrix Water(const Inputs& in) {
  Matrix m = kIdentity;
  m[12] = in.time * in.parameters[0] + RoundedSin(in.time * 0.5f) * in.parameters[2];
  m[13] = in.time * in.parameters[1];
  return m;
}

struct Example {
  const char* name;
  Matrix (*byHand)(const Inputs&);
  Inputs inputs;
};

const Example kExamples[] = {
    {"projector", Projector, {0, 0, {2, 0.5f}, {1, 2, 3}}},
    {"rotate", Rotate, {0, 0, {90}, {}}},
    {"water", Water, {0, 0, {0.25f, 0.5f, 0.1f}, {}}},
};

// Lua running the example's twin, loaded once.
class LuaTwin {
 public:
  LuaTwin(const std::string& chunk, const Program& program, const Inputs& inputs)
      : lua(luaL_newstate()) {
    luaL_openlibs(lua);
    loaded = luaL_loadbuffer(lua, chunk.data(), chunk.size(), "twin") == LUA_OK;
    function = luaL_ref(lua, LUA_REGISTRYINDEX);
    for (size_t i = 0; i < program.ParameterCount(); ++i) {
      SetGlobal(std::string(program.ParameterName(i)).c_str(), inputs.parameters[i]);
    }
    const char* levelOffsets[] = {"LevelOffsetX", "LevelOffsetY", "LevelOffsetZ"};
    for (int i = 0; i < 3; ++i) SetGlobal(levelOffsets[i], inputs.levelOffset[i]);
  }
  ~LuaTwin() { lua_close(lua); }
  LuaTwin(const LuaTwin&) = delete;
  LuaTwin& operator=(const LuaTwin&) = delete;

  bool Run(const Inputs& inputs) {
    SetGlobal("Time", inputs.time);
    SetGlobal("Elapsed", inputs.elapsed);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, function);
    return loaded && lua_pcall(lua, 0, 0, 0) == LUA_OK;
  }

  void Collect() { lua_gc(lua, LUA_GCCOLLECT); }

 private:
  void SetGlobal(const char* name, float value) {
    lua_pushnumber(lua, value);
    lua_setglobal(lua, name);
  }

  lua_State* lua;
  bool loaded = false;
  int function = LUA_NOREF;
};

struct Figures {
  double runtime = 1e300;
  double lua = 1e300;
  double byHand = 1e300;
};

bool SameBits(const Matrix& a, const Matrix& b) {
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// False when the example does not compile, its twin does not run, or the
// hand-written function computes another matrix.
bool Measure(const Example& example, const std::string& script, Figures& figures) {
  Twin twin;
  const CompileResult compiled = Compile(script);
  if (!compiled.succeeded || !MakeExampleTwin(script, twin)) return false;
  const ProgramLoad load = Program::Load(compiled.bytes.data(), compiled.bytes.size());
  if (!load) return false;
  const Program& program = *load.program;
  for (int i = 0; i < kCallsPerRound; i += 97) {
    const Inputs inputs = InputsOf(example.inputs, i);
    if (!SameBits(program.Evaluate(inputs), example.byHand(inputs))) return false;
  }
  LuaTwin lua(twin.lua, program, example.inputs);
  bool ok = true;
  for (int round = 0; round < kRounds && ok; ++round) {
    figures.runtime = std::min(figures.runtime, TimeRound(kCallsPerRound, [&](int i) {
                                 sink += program.Evaluate(InputsOf(example.inputs, i))[12];
                               }));
    figures.byHand = std::min(figures.byHand, TimeRound(kCallsPerRound, [&](int i) {
                                sink += example.byHand(InputsOf(example.inputs, i))[12];
                              }));
    figures.lua = std::min(figures.lua, TimeRound(kCallsPerRound, [&](int i) {
                             ok = lua.Run(InputsOf(example.inputs, i)) && ok;
                           }));
    lua.Collect();  // Lua's garbage is collected between rounds, untimed
  }
  return ok;
}

// The rotate example's matrix applied to a million (u, v, 0) vectors by the
// runtime and by the plain loop; milliseconds each.
bool MeasureTransform(const Program& program, double& runtime, double& plain) {
  const Matrix m = program.Evaluate(kExamples[1].inputs);
  std::vector<float> in(3 * kVertices);
  for (size_t i = 0; i < kVertices; ++i) {
    in[3 * i] = static_cast<float>(i % 1000) / 1000;
    in[3 * i + 1] = static_cast<float>(i / 1000) / 1000;
  }
  std::vector<float> out(2 * kVertices);
  std::vector<float> expected(2 * kVertices);
  runtime = plain = 1e300;
  for (int round = 0; round < kTransformRounds; ++round) {
    runtime = std::min(runtime, TimeRound(1, [&](int) {
                                  program.Transform(m, in.data(), kVertices, out.data());
                                }) / 1e6);
    plain = std::min(plain, TimeRound(1, [&](int) {
                              for (size_t i = 0; i < kVertices; ++i) {
                                const float x = in[3 * i], y = in[3 * i + 1], z = in[3 * i + 2];
                                expected[2 * i] = x * m[0] + y * m[4] + z * m[8] + m[12];
                                expected[2 * i + 1] = x * m[1] + y * m[5] + z * m[9] + m[13];
                              }
                            }) / 1e6);
  }
  return out == expected;
}

int Run() {
  std::printf("%-10s %11s %9s %9s %12s %9s\n", "example", "runtime ns", "Lua ns", "vs Lua",
              "by hand ns", "vs hand");
  int status = 0;
  const std::filesystem::path examples(VETRASC_EXAMPLES_DIR);
  std::string rotate;
  for (const Example& example : kExamples) {
    std::string script;
    Figures figures;
    if (!ReadFile(examples / (std::string(example.name) + ".txt"), script) ||
        !Measure(example, script, figures)) {
      std::fprintf(stderr, "%s: cannot be measured\n", example.name);
      status = 1;
      continue;
    }
    if (std::string(example.name) == "rotate") rotate = script;
    std::printf("%-10s %11.1f %9.1f %9.3f %12.1f %9.2f\n", example.name, figures.runtime,
                figures.lua, figures.runtime / figures.lua, figures.byHand,
                figures.runtime / figures.byHand);
  }
  const CompileResult compiled = Compile(rotate);
  const ProgramLoad load = Program::Load(compiled.bytes.data(), compiled.bytes.size());
  double runtime = 0;
  double plain = 0;
  if (!load || !MeasureTransform(*load.program, runtime, plain)) {
    std::fprintf(stderr, "the transform cannot be measured\n");
    return 1;
  }
  std::printf("\n%-28s %9s %9s %9s\n", "transform", "runtime", "plain", "ratio");
  std::printf("%-28s %6.2f ms %6.2f ms %9.2f\n", "a million (u, v, 0) vectors", runtime, plain,
              runtime / plain);
  return status;
}

}  // namespace
}  // namespace vetrasc::bench

int main() {
  return vetrasc::bench::Run();
}
