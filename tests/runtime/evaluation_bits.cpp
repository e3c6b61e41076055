/*
 * Compiles and loads each corpus script, then writes a line per input set with the bits of its
 * matrix and of three vertices transformed by that matrix. A script that does not compile is left
 * out silently, while one that compiles but does not load leaves a line with the reason. Lines
 * follow the order of CorpusScripts and then of kInputSets, so a change to either changes the text
 * that is compared.
 */
#include "tests/runtime/evaluation_bits.h"

#include <cstdio>
#include <limits>

#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "vetrasc/compiler.h"
#include "vetrasc/runtime.h"
#include "vocabulary/float_bits.h"

namespace vetrasc {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Zeros; ordinary values; large, tiny, signed and infinite ones, which reach
// the trigonometric reduction's far end, subnormals and NaN.
const Inputs kInputSets[] = {
    {},
    {2, 0.5f, {90, 0.25f, -1.5f, 3, 0.001f, 7}, {1, -2, 0.5f}},
    {12345.678f, -3, {1e30f, -0.0f, 3.4e38f, 1e-40f, -7.25f, 100}, {1e10f, -kInf, 0}},
};

// (u, v, 0) and two positions.
constexpr float kVertices[] = {0.5f, 0.5f, 0, 1, -2, 3, 0, 0, 0};

void AppendHex(std::string& line, float value) {
  // A space, eight hexadecimal digits and the terminating zero: 10 characters.
  char hex[10];
  std::snprintf(hex, sizeof hex, " %08x", static_cast<unsigned>(FloatBits(value)));
  line += hex;
}

std::string Line(const std::string& name, size_t set, const Program& program) {
  std::string line = name + " " + std::to_string(set) + ":";
  const Matrix matrix = program.Evaluate(kInputSets[set]);
  for (const float value : matrix) AppendHex(line, value);
  line += " |";
  // Room for three vertices of three values. A script with two output values fills and prints 3 ×
  // 2 = 6 of them.
  float out[9];
  program.Transform(matrix, kVertices, 3, out);
  for (size_t i = 0; i < 3 * program.OutputSize(); ++i) AppendHex(line, out[i]);
  return line;
}

}  // namespace

std::vector<std::string> EvaluationBitLines() {
  std::vector<std::string> lines;
  for (const auto& path : CorpusScripts()) {
    const CompileResult compiled = Compile(FileContents(path).value_or(""));
    if (!compiled.succeeded) continue;
    const ProgramLoad load = Program::Load(compiled.bytes.data(), compiled.bytes.size());
    if (!load) {
      lines.push_back(path.filename().string() + ": does not load: " + std::string(load.Reason()));
      continue;
    }
    for (size_t set = 0; set < std::size(kInputSets); ++set) {
      lines.push_back(Line(path.filename().string(), set, *load.program));
    }
  }
  return lines;
}

}  // namespace vetrasc
