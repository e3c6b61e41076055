#include "bench/script_shapes.h"

#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include "compiler/script_compiler.h"
#include "format/compiled_format.h"
#include "vetrasc/compiler.h"
#include "vocabulary/ascii.h"

namespace vetrasc::bench {
namespace {

// Every twin is framed alike: the Vetrasc header declares the names the body
// uses, the Lua header makes them locals (plus the sink "_"), and a comment
// pads the shorter header to the other's length.
constexpr std::string_view kScriptHeader =
    "UserParams a, b;\nInput UV;\nOutput TexCoord2;\nBeginScript\n";
constexpr std::string_view kLuaHeader = "local a, b, _ = 1, 2\n";
constexpr std::string_view kScriptFooter = "EndScript\n";
constexpr std::string_view kLuaFooter = "return b;\n";
static_assert(kScriptFooter.size() == kLuaFooter.size());

constexpr size_t kFrameSize = kScriptHeader.size() + kScriptFooter.size();

// Comment text, read in overlapping slices so that lines differ.
constexpr std::string_view kProse =
    "the surface drifts along u and v at its own speeds and sways sideways with a slow sine "
    "wave while the projector pulses in size and follows the offset of the level ";
constexpr size_t kCommentLineSize = 72;

struct LinePair {
  std::string_view script;
  std::string_view lua;
};

// Vetrasc statements that are a bare name or number. Lua has no statement
// that only evaluates, so its twin reads the same kind of operand (a global,
// a local, a number) into the local "_"; its names are shorter to pay for
// the "_=", "a" costing one byte that "Mat" gives back, so that each group
// of five lines is 30 bytes in both.
constexpr std::array<LinePair, 5> kNoCodeLines = {{
    {"Time;\n", "_=Tim\n"},
    {"a;\n", "_=a\n"},
    {"0.5;\n", "_=.5\n"},
    {"Elapsed;\n", "_=Elapse\n"},
    {"Mat00;\n", "_=Mat\n"},
}};

// Appends one line of exactly `length` bytes: `prefix`, filler, line feed.
void AppendPaddedLine(std::string& out, std::string_view prefix, size_t length) {
  out.append(prefix);
  out.append(length - prefix.size() - 1, '-');
  out.push_back('\n');
}

// Appends `length` bytes that the language skips: a line that starts with
// `comment`, or whitespace where that does not fit.
void AppendSkipped(std::string& out, std::string_view comment, size_t length) {
  if (length == 0) return;
  if (length <= comment.size()) {
    out.append(length - 1, ' ').push_back('\n');
  } else {
    AppendPaddedLine(out, comment, length);
  }
}

void AppendPadding(Twin& twin, size_t length) {
  AppendSkipped(twin.script, "#", length);
  AppendSkipped(twin.lua, "--", length);
}

Twin BeginTwin(size_t capacity) {
  Twin twin;
  twin.script.reserve(capacity);
  twin.lua.reserve(capacity);
  twin.script.append(kScriptHeader);
  twin.lua.append(kLuaHeader);
  AppendPaddedLine(twin.lua, "--", kScriptHeader.size() - kLuaHeader.size());
  return twin;
}

// Pads the body so that the footer ends exactly at `size`.
void FinishTwin(Twin& twin, size_t size) {
  AppendPadding(twin, size - kScriptFooter.size() - twin.script.size());
  twin.script.append(kScriptFooter);
  twin.lua.append(kLuaFooter);
}

bool RoomFor(const Twin& twin, size_t lineSize, size_t size) {
  return twin.script.size() + lineSize + kScriptFooter.size() <= size;
}

Twin MakeComments(size_t size) {
  const std::string prose = std::string(kProse) + std::string(kProse);
  Twin twin = BeginTwin(size);
  for (size_t line = 0; RoomFor(twin, kCommentLineSize, size); ++line) {
    const size_t from = (line * 7) % kProse.size();
    twin.script.append("# ").append(prose, from, kCommentLineSize - 3).push_back('\n');
    twin.lua.append("-- ").append(prose, from, kCommentLineSize - 4).push_back('\n');
  }
  FinishTwin(twin, size);
  return twin;
}

Twin MakeNoCode(size_t size) {
  Twin twin = BeginTwin(size);
  for (size_t i = 0;; ++i) {
    const LinePair& line = kNoCodeLines[i % kNoCodeLines.size()];
    if (!RoomFor(twin, line.script.size(), size)) break;
    twin.script.append(line.script);
    twin.lua.append(line.lua);
  }
  FinishTwin(twin, size);
  return twin;
}

std::string Nested(uint32_t depth) {
  return std::string(depth, '(') + "a" + std::string(depth, ')');
}

// Both languages accept the same statement text.
Twin MakeStatement(std::string_view statement) {
  Twin twin = BeginTwin(kFrameSize + statement.size());
  twin.script.append(statement);
  twin.lua.append(statement);
  twin.script.append(kScriptFooter);
  twin.lua.append(kLuaFooter);
  return twin;
}

std::string LeftChain(uint32_t terms) {
  std::string chain = "b = a";
  chain.reserve(chain.size() + 4 * size_t{terms} + 2);
  for (uint32_t i = 1; i < terms; ++i) chain.append(" + a");
  chain.append(";\n");
  return chain;
}

// Lua's values for the built-in functions, in kFunctionNames order.
constexpr const char* kLuaFunctions[kFunctionCount] = {
    "math.sin",
    "math.cos",
    "math.tan",
    "function(x) return math.sin(x) ^ 2 end",
    "function(x) return math.cos(x) ^ 2 end",
    "math.rad",
};

bool IsWordCharacter(char c) {
  return IsLetter(static_cast<unsigned char>(c)) || IsDigit(static_cast<unsigned char>(c));
}

// True when `text` calls `function`, spelt as the table spells it.
bool Calls(std::string_view text, std::string_view function) {
  const std::string call = std::string(function) + "(";
  for (size_t at = text.find(call); at != std::string_view::npos; at = text.find(call, at + 1)) {
    if (at == 0 || !IsWordCharacter(text[at - 1])) return true;
  }
  return false;
}

// The header and the "EndScript" line, which Lua does without.
bool IsSectionLine(std::string_view line) {
  size_t length = 0;
  while (length < line.size() && IsWordCharacter(line[length])) ++length;
  const std::string word(line.substr(0, length));
  for (const char* keyword : {"UserParams", "Input", "Output", "BeginScript", "EndScript"}) {
    if (EqualsIgnoreCase(word.c_str(), keyword)) return true;
  }
  return false;
}

}  // namespace

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Comments:
      return "comments";
    case Shape::NoCode:
      return "nocode";
    case Shape::Nesting:
      return "nesting";
  }
  return "";
}

bool ParseShape(std::string_view name, Shape& shape) {
  for (Shape candidate : {Shape::Comments, Shape::NoCode, Shape::Nesting}) {
    if (name == ShapeName(candidate)) {
      shape = candidate;
      return true;
    }
  }
  return false;
}

Twin MakeShape(Shape shape, size_t size) {
  switch (shape) {
    case Shape::Comments:
      return MakeComments(size);
    case Shape::NoCode:
      return MakeNoCode(size);
    case Shape::Nesting:
      return MakeNestedLines(size, kLuaNestingBound);
  }
  return {};
}

// Bare expressions, which emit no code, so that any number of lines fits;
// Lua has no bare expression and assigns to its sink instead. The leading
// space evens the lengths.
Twin MakeNestedLines(size_t size, uint32_t depth) {
  // Appended piece by piece: g++ 12 warns falsely on "literal" + string.
  std::string script(" ");
  script.append(Nested(depth)).append(";\n");
  std::string lua("_=");
  lua.append(Nested(depth)).append("\n");
  Twin twin = BeginTwin(size);
  while (RoomFor(twin, script.size(), size)) {
    twin.script.append(script);
    twin.lua.append(lua);
  }
  FinishTwin(twin, size);
  return twin;
}

Twin MakeLeftChain(uint32_t terms) {
  return MakeStatement(LeftChain(terms));
}

Twin MakeLeftChainOfSize(size_t size) {
  // "b = a" and ";\n" around the terms, four bytes each.
  const size_t fixed = kFrameSize + 5 + 2;
  const auto terms = static_cast<uint32_t>(1 + (size - fixed) / 4);
  Twin twin = BeginTwin(size);
  const std::string chain = LeftChain(terms);
  twin.script.append(chain);
  twin.lua.append(chain);
  FinishTwin(twin, size);
  return twin;
}

uint32_t LeftChainTermsThatFit() {
  // One term is a lone move; every further term adds one instruction.
  const CompileResult result = Compile(MakeLeftChain(1).script);
  if (!result.succeeded) return 0;
  return 1 + (kMaxBytecodeSize - static_cast<uint32_t>(result.bytes.size())) / kInstructionSize;
}

Twin MakeNestedAssignment(uint32_t depth) {
  std::string statement("b = ");
  statement.append(Nested(depth)).append(";\n");
  return MakeStatement(statement);
}

bool MakeExampleTwin(std::string_view script, Twin& twin) {
  // Every statement of the language is a Lua statement too; the body is kept
  // as it is, with "--" comments and one line that binds the functions it calls.
  std::string body;
  for (size_t from = 0; from < script.size();) {
    const size_t lineFeed = script.find('\n', from);
    const size_t next = lineFeed == std::string_view::npos ? script.size() : lineFeed + 1;
    std::string line(script.substr(from, next - from));
    from = next;
    if (IsSectionLine(line)) continue;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.replace(hash, 1, "--");
    body.append(line);
  }
  std::string names;
  std::string values;
  for (uint8_t i = 0; i < kFunctionCount; ++i) {
    if (!Calls(body, kFunctionNames[i])) continue;
    names.append(names.empty() ? "" : ", ").append(kFunctionNames[i]);
    values.append(values.empty() ? "" : ", ").append(kLuaFunctions[i]);
  }
  twin.script = script;
  twin.lua.clear();
  if (!names.empty()) twin.lua.append("local ").append(names).append(" = ").append(values) += '\n';
  twin.lua.append(body);
  if (twin.lua.size() > script.size()) return false;
  AppendSkipped(twin.lua, "--", script.size() - twin.lua.size());
  return true;
}

bool ReadFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  text = contents.str();
  return static_cast<bool>(in);
}

}  // namespace vetrasc::bench
