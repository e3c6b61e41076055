// Compiling a typical script in process through the C interface against Lua
// 5.4 loading the example's Lua twin (same size and shape) with
// luaL_loadbuffer, both in one run: for each, the minimum time per compile
// over repeated rounds, the rounds of the two alternating.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/script_shapes.h"
#include "vetrasc/vetrasc.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace vetrasc::bench {
namespace {

constexpr int kRounds = 200;
constexpr int kCompilesPerRound = 500;

using Clock = std::chrono::steady_clock;

// Nanoseconds per call of `compile` in one round.
template <typename Compile>
double TimeRound(Compile compile) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCompilesPerRound; ++i) compile();
  const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  return elapsed.count() / kCompilesPerRound;
}

struct Figures {
  double vetrasc = 1e300;
  double lua = 1e300;
};

// False when either side fails to compile its text.
bool Measure(const Twin& twin, lua_State* lua, Figures& figures) {
  bool ok = true;
  auto compileVetrasc = [&] {
    vetrasc_result* result = vetrasc_compile(twin.script.data(), twin.script.size());
    ok = ok && vetrasc_result_succeeded(result) == 1;
    vetrasc_result_free(result);
  };
  auto loadLua = [&] {
    ok = ok && luaL_loadbuffer(lua, twin.lua.data(), twin.lua.size(), "twin") == LUA_OK;
    lua_settop(lua, 0);
  };
  for (int round = 0; round < kRounds && ok; ++round) {
    figures.vetrasc = std::min(figures.vetrasc, TimeRound(compileVetrasc));
    figures.lua = std::min(figures.lua, TimeRound(loadLua));
    lua_gc(lua, LUA_GCCOLLECT);  // Lua's garbage is collected between rounds, untimed
  }
  return ok;
}

std::vector<std::filesystem::path> Examples() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VETRASC_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int Run() {
  lua_State* lua = luaL_newstate();
  if (lua == nullptr) return 1;
  std::printf("%-12s %6s %12s %12s %8s\n", "example", "bytes", "vetrasc ns", "Lua ns", "ratio");
  int status = 0;
  for (const std::filesystem::path& file : Examples()) {
    std::string script;
    Twin twin;
    Figures figures;
    if (!ReadFile(file, script) || !MakeExampleTwin(script, twin) || !Measure(twin, lua, figures)) {
      std::fprintf(stderr, "%s: cannot be measured\n", file.string().c_str());
      status = 1;
      continue;
    }
    std::printf("%-12s %6zu %12.0f %12.0f %8.2f\n", file.stem().string().c_str(),
                twin.script.size(), figures.vetrasc, figures.lua, figures.vetrasc / figures.lua);
  }
  lua_close(lua);
  return status;
}

}  // namespace
}  // namespace vetrasc::bench

int main() {
  return vetrasc::bench::Run();
}
