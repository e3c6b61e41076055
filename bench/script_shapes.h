// Deterministic benchmark inputs: each a Vetrasc script and a Lua chunk of the
// same byte size and shape, so that `vetrasc` and `luac -p` read equal work.
#ifndef VETRASC_BENCH_SCRIPT_SHAPES_H_
#define VETRASC_BENCH_SCRIPT_SHAPES_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vetrasc::bench {

/// A Vetrasc script and its Lua counterpart, byte for byte as long.
struct Twin {
  std::string script;
  std::string lua;
};

/// The shapes that scale to any size. Every one of them compiles.
enum class Shape {
  Comments,  // comment lines: "# ..." and "-- ..."
  NoCode,    // statements that emit no code: "Time;" ... and "_=Tim" ...
  Nesting,   // lines nested LuaNestingBound deep: " ((a));" and "_=((a))"
};

/// Reads a whole file into `text`; false when it cannot be read.
bool ReadFile(const std::filesystem::path& path, std::string& text);

/// The shape's name on the command line and in file names.
const char* ShapeName(Shape shape);
/// Finds a shape by name; false when there is none.
bool ParseShape(std::string_view name, Shape& shape);

/// The deepest parenthesised line `luac` accepts: Lua limits its parser's C
/// recursion to about 200 levels, far below kMaxNesting.
constexpr uint32_t kLuaNestingBound = 190;

/// `shape` filling exactly `size` bytes (at least 100).
Twin MakeShape(Shape shape, size_t size);

/// Lines of one bare expression nested `depth` deep, filling exactly `size`
/// bytes; the Lua lines assign it to "_".
Twin MakeNestedLines(size_t size, uint32_t depth);

/// One statement "b = a + a + ... + a;" of `terms` terms, the same text in both.
Twin MakeLeftChain(uint32_t terms);

/// One left chain of about `size` bytes, padded to exactly `size`; past about
/// 8 KB its code no longer fits in the compiled file.
Twin MakeLeftChainOfSize(size_t size);

/// The most terms a left chain may have and still compile: its code and the
/// header together fill kMaxBytecodeSize less than one instruction short.
uint32_t LeftChainTermsThatFit();

/// One statement "b = ((...(a)...));" nested `depth` deep, the same text in both.
Twin MakeNestedAssignment(uint32_t depth);

/// The Lua counterpart of an example script: its statements and comments as
/// Lua, the functions it calls bound to Lua's, padded to the script's size;
/// false when that is longer than the script.
bool MakeExampleTwin(std::string_view script, Twin& twin);

}  // namespace vetrasc::bench

#endif  // VETRASC_BENCH_SCRIPT_SHAPES_H_
