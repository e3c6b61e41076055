// Makes each allocation of an operation fail in turn, through the replaced
// global operator new of tests/support/allocation_counter, and checks that
// every failure fails the operation cleanly: the right message, no output,
// nothing leaked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/compile_file.h"
#include "cli/program.h"
#include "compiler/compile.h"
#include "compiler/script_compiler.h"
#include "format/compiled_file_verifier.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/case_name.h"
#include "tests/support/compile_helper.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_temp_dir.h"
#include "vetrasc/compiler.h"
#include "vetrasc/vetrasc.h"

namespace vetrasc {
namespace {

using ::testing::ElementsAreArray;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Diagnostics arrive while allocations are armed, so they are kept in fixed
// storage: a std::string would allocate and could be the one that fails.
constexpr int kMaxDiagnostics = 64;
constexpr int kDiagnosticLength = 300;
char recorded[kMaxDiagnostics][kDiagnosticLength];
int recordedCount = 0;

class DiagnosticRecorder final : public DiagnosticSink {
 public:
  void Report(int64_t line, std::string_view message, size_t, size_t) override {
    if (recordedCount == kMaxDiagnostics) return;
    std::snprintf(recorded[recordedCount++], kDiagnosticLength, "Line %lld: %.*s",
                  static_cast<long long>(line), static_cast<int>(message.size()), message.data());
  }
};

std::vector<std::string> RecordedDiagnostics() {
  return std::vector<std::string>(recorded, recorded + recordedCount);
}

constexpr char kOutOfMemory[] = "Out of memory";
constexpr char kCopyFailed[] = "Unable to allocate memory for buffer!";

struct Script {
  const char* name;
  const char* text;
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

const Script kScripts[] = {
    {"Speed",
     "UserParams Speed;\nInput UV;\nOutput TexCoord2;\nBeginScript\n"
     "Mat30 = Time * Speed;\nMat31 = Sin(Time) * 0.5 + 0.5;\nEndScript\n"},
    // Every kind of node, and an assignment inside an expression.
    {"EveryConstruct",
     "UserParams a, b;\nInput WSPos;\nOutput TexCoord4Proj;\nBeginScript\n"
     "Sin(a = 2);\nb = -(a < Time) % 3 - Elapsed > 1;\n"
     "Mat33 = DegToRad(b) / LevelOffsetZ + Cos(Tan(SqrSin(SqrCos(a))));\nEndScript\n"},
    // Over a hundred nodes: the arena's block table grows three times.
    {"ManyStatements",
     "UserParams a, b, c;\nInput UV;\nOutput TexCoord3;\nBeginScript\n"
     "Mat00 = a + b * c; Mat01 = a + b * c; Mat02 = a + b * c; Mat03 = a + b * c;\n"
     "Mat10 = a + b * c; Mat11 = a + b * c; Mat12 = a + b * c; Mat13 = a + b * c;\n"
     "Mat20 = a + b * c; Mat21 = a + b * c; Mat22 = a + b * c; Mat23 = a + b * c;\n"
     "EndScript\n"},
    // No nodes at all: the copy is the only allocation.
    {"EmptyBody", "UserParams;\nInput UV;\nOutput TexCoord2;\nBeginScript\nEndScript\n"},
};

// Diagnostics report the line of the current token; at the copy that is "EndScript".
int EndScriptLine(const char* text) {
  const char* end = std::strstr(text, "EndScript");
  return static_cast<int>(std::count(text, end, '\n'));
}

// The three ways in: the compiler object the tool's path uses, the library's
// Compile, and the C interface.
enum class Entry { ScriptCompiler, Compile, CInterface };

const char* EntryName(Entry entry) {
  switch (entry) {
    case Entry::ScriptCompiler:
      return "ScriptCompiler";
    case Entry::Compile:
      return "Compile";
    case Entry::CInterface:
      return "C interface";
  }
  return "";
}

constexpr Entry kEntries[] = {Entry::ScriptCompiler, Entry::Compile, Entry::CInterface};

struct CompileRun {
  bool ok = false;
  bool noResult = false;  // the C interface gave NULL
  bool failed = false;    // the allocation chosen to fail was reached
  uint64_t count = 0;     // allocations made
  uint64_t live = 0;      // of those, still allocated once the result is gone
  std::vector<uint8_t> bytes;
  std::vector<std::string> diagnostics;
};

// The compiled bytes, read while allocations are armed.
uint8_t recordedBytes[kMaxBytecodeSize];
size_t recordedSize = 0;

void RecordBytes(const uint8_t* bytes, size_t size) {
  recordedSize = std::min(size, sizeof recordedBytes);
  if (recordedSize > 0) std::memcpy(recordedBytes, bytes, recordedSize);
}

void RecordResult(const CompileResult& result, CompileRun& run) {
  DiagnosticRecorder recorder;
  for (const Diagnostic& diagnostic : result.diagnostics) {
    recorder.Report(diagnostic.line, diagnostic.message, diagnostic.offset, diagnostic.length);
  }
  run.ok = result.succeeded;
  RecordBytes(result.bytes.data(), result.bytes.size());
}

// Compiles with a source map and every syntax node in an allocation of its own.
void CompileWithCompiler(const char* text, CompileRun& run) {
  ScriptCompiler compiler(0);
  DiagnosticRecorder recorder;
  CompileResult result;
  run.ok = compiler.Compile(text, &recorder, true, result);
  RecordBytes(result.bytes.data(), result.bytes.size());
}

void CompileThroughC(const char* text, CompileRun& run) {
  vetrasc_result* result = vetrasc_compile(text, std::strlen(text));
  run.noResult = result == nullptr;
  if (run.noResult) return;
  DiagnosticRecorder recorder;
  for (size_t i = 0; i < vetrasc_result_diagnostic_count(result); ++i) {
    recorder.Report(vetrasc_result_diagnostic_line(result, i),
                    vetrasc_result_diagnostic_message(result, i), 0, 0);
  }
  run.ok = vetrasc_result_succeeded(result) == 1;
  size_t size = 0;
  const unsigned char* bytes = vetrasc_result_bytes(result, &size);
  RecordBytes(bytes, size);
  vetrasc_result_free(result);
}

// Compiles through `entry` with allocation `failAt` failing (0 for none), and
// with `failAfter` every one after it too. Results are read into fixed
// storage and released while allocations are still counted.
CompileRun CompileFailing(const char* text, uint64_t failAt, Entry entry = Entry::ScriptCompiler,
                          bool failAfter = false) {
  CompileRun run;
  recordedCount = 0;
  recordedSize = 0;
  {
    ArmedCounter armed(failAt, failAfter);
    switch (entry) {
      case Entry::ScriptCompiler:
        CompileWithCompiler(text, run);
        break;
      case Entry::Compile:
        RecordResult(Compile(text), run);
        break;
      case Entry::CInterface:
        CompileThroughC(text, run);
        break;
    }
    run.failed = armed.Failed();
    run.count = armed.Count();
    run.live = armed.Live();
  }
  run.bytes.assign(recordedBytes, recordedBytes + recordedSize);
  run.diagnostics = RecordedDiagnostics();
  return run;
}

// A missing node is reported once; the parse judges the token it stopped at
// again, which may add the usual follow-up diagnostics.
void ExpectOutOfMemory(const std::vector<std::string>& diagnostics) {
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_THAT(diagnostics[0], MatchesRegex(std::string("Line [0-9]+: ") + kOutOfMemory));
  EXPECT_EQ(std::count_if(diagnostics.begin(), diagnostics.end(),
                          [](const std::string& line) {
                            return line.find(kOutOfMemory) != std::string::npos;
                          }),
            1);
}

class CompilerAllocationTest : public ::testing::TestWithParam<Script> {};

TEST_P(CompilerAllocationTest, EveryFailureFailsTheCompilation) {
  const char* text = GetParam().text;
  const std::string copyFailed = At(EndScriptLine(text), kCopyFailed);
  for (const Entry entry : kEntries) {
    SCOPED_TRACE(EntryName(entry));
    const CompileRun dry = CompileFailing(text, 0, entry);
    ASSERT_TRUE(dry.ok);
    ASSERT_GT(dry.count, 0u) << "the replaced operator new saw no allocation";

    for (uint64_t n = 1;; ++n) {
      ASSERT_LE(n, dry.count + 1);
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(dry.count));
      const CompileRun run = CompileFailing(text, n, entry);
      EXPECT_EQ(run.live, 0u) << "blocks left allocated";
      if (!run.failed) {
        EXPECT_EQ(n, dry.count + 1);
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.bytes, dry.bytes);
        break;
      }
      EXPECT_FALSE(run.ok);
      EXPECT_TRUE(run.bytes.empty());
      if (run.noResult) {
        // The result itself is the C interface's first allocation.
        EXPECT_EQ(entry, Entry::CInterface);
        EXPECT_EQ(n, 1u);
      } else if (n < dry.count) {
        ExpectOutOfMemory(run.diagnostics);
      } else {
        // The compiled copy comes last.
        EXPECT_THAT(run.diagnostics, ElementsAreArray({copyFailed}));
      }
    }
  }
}

// When memory runs out for good, even the diagnostics cannot be kept: the
// result still says the compilation failed, and nothing leaks or throws.
TEST_P(CompilerAllocationTest, RunningOutForGoodStillFails) {
  const char* text = GetParam().text;
  for (const Entry entry : {Entry::Compile, Entry::CInterface}) {
    SCOPED_TRACE(EntryName(entry));
    const uint64_t count = CompileFailing(text, 0, entry).count;
    for (uint64_t n = 1; n <= count; ++n) {
      SCOPED_TRACE("from allocation " + std::to_string(n) + " of " + std::to_string(count));
      const CompileRun run = CompileFailing(text, n, entry, true);
      EXPECT_TRUE(run.failed);
      EXPECT_FALSE(run.ok);
      EXPECT_TRUE(run.bytes.empty());
      EXPECT_EQ(run.live, 0u) << "blocks left allocated";
    }
  }
}

// A diagnostic the result cannot keep gives way to "Out of memory" at its place.
TEST(DiagnosticAllocationTest, ALostDiagnosticBecomesOutOfMemory) {
  const char* text = "UserParams a;\nInput Foo;";
  for (const Entry entry : {Entry::Compile, Entry::CInterface}) {
    SCOPED_TRACE(EntryName(entry));
    const CompileRun dry = CompileFailing(text, 0, entry);
    ASSERT_THAT(dry.diagnostics, ElementsAreArray({"Line 1: Invalid input type"}));
    for (uint64_t n = 1; n <= dry.count; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(dry.count));
      const CompileRun run = CompileFailing(text, n, entry);
      EXPECT_FALSE(run.ok);
      EXPECT_EQ(run.live, 0u) << "blocks left allocated";
      if (run.noResult) continue;
      EXPECT_THAT(run.diagnostics, ElementsAreArray({std::string("Line 1: ") + kOutOfMemory}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, CompilerAllocationTest, ::testing::ValuesIn(kScripts),
                         CaseName());

// The front end's allocations, in the order it makes them.
enum class Phase {
  OptionText,    // the joined argument words
  OutputName,    // the derived output name, without /out
  ScriptText,    // the script file's contents
  SyntaxTree,    // the arena's block table and blocks
  CompiledCopy,  // the compiled bytes handed out, always last
};

constexpr char kScriptName[] = "script.txt";
constexpr char kDerivedName[] = "script.kvb";
constexpr char kOutName[] = "out.kvb";
const char* const kScriptText = kScripts[0].text;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Runs in a fresh directory holding only kScriptName: the program takes
// relative names, since every word that starts with "/" is an option.
class FrontEndAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.Path());
    directory.WriteFile(kScriptName, kScriptText);
  }
  void TearDown() override { std::filesystem::current_path(previous); }

  std::vector<std::string> Files() const { return directory.List(); }

  // Runs `operation` (which gives an exit status) with allocation `failAt`
  // failing; 0 only counts.
  struct Run {
    int status;
    std::vector<std::string> lines;
    uint64_t count;
    uint64_t live;
    bool failed;
  };
  template <typename Operation>
  static Run RunWith(uint64_t failAt, Operation operation) {
    Run run;
    ::testing::internal::CaptureStdout();
    {
      ArmedCounter armed(failAt);
      run.status = operation();
      run.count = armed.Count();
      run.live = armed.Live();
      run.failed = armed.Failed();
    }
    run.lines = SplitLines(::testing::internal::GetCapturedStdout());
    return run;
  }

  // Fails each allocation of `operation` in turn until it succeeds; `leading`
  // are the front end's own allocations before the compiler's.
  template <typename Operation>
  void FailEachAllocation(const std::vector<Phase>& leading, Operation operation,
                          const char* outputName) {
    const Run dry = RunWith(0, operation);
    ASSERT_EQ(dry.status, 0) << ::testing::PrintToString(dry.lines);
    ASSERT_GT(dry.count, leading.size() + 1);
    std::filesystem::remove(outputName);
    for (uint64_t n = 1;; ++n) {
      ASSERT_LE(n, dry.count + 1);
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(dry.count));
      const Run run = RunWith(n, operation);
      EXPECT_EQ(run.live, 0u) << "blocks left allocated";
      if (!run.failed) {
        EXPECT_EQ(n, dry.count + 1);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.lines,
                    ElementsAreArray({std::string(kScriptName) + " successfully compiled."}));
        ExpectCompiledFile(outputName);
        break;
      }
      EXPECT_EQ(run.status, 1);
      EXPECT_THAT(Files(), ElementsAreArray({kScriptName})) << "a failed run left a file behind";
      const Phase phase = n <= leading.size() ? leading[n - 1]
                          : n == dry.count    ? Phase::CompiledCopy
                                              : Phase::SyntaxTree;
      ExpectMessages(phase, run.lines);
    }
  }

  static void ExpectMessages(Phase phase, const std::vector<std::string>& lines) {
    const std::string failed = "Errors were encountered when compiling. Compile unsuccessful.";
    switch (phase) {
      case Phase::OptionText:
        EXPECT_THAT(lines,
                    ElementsAreArray(
                        {"Vetrasc /file <file to compile> [/out <name of output file>] [/help]", "",
                         "A file name must be specified for compiling"}));
        break;
      case Phase::OutputName:
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THAT(lines[0], StartsWith("Error: Unable to allocate"));
        break;
      case Phase::ScriptText:
        EXPECT_THAT(lines, ElementsAreArray({"Error: Unable to allocate " +
                                             std::to_string(std::strlen(kScriptText)) +
                                             " bytes for storing the script"}));
        break;
      case Phase::SyntaxTree:
        ASSERT_GE(lines.size(), 2u);
        ExpectOutOfMemory({lines.begin(), lines.end() - 1});
        EXPECT_EQ(lines.back(), failed);
        break;
      case Phase::CompiledCopy:
        EXPECT_THAT(lines, ElementsAreArray({At(EndScriptLine(kScriptText), kCopyFailed), failed}));
        break;
    }
  }

  static void ExpectCompiledFile(const char* name) {
    const std::string contents = FileContents(name).value_or("");
    const std::vector<uint8_t> bytes(contents.begin(), contents.end());
    std::string error;
    EXPECT_TRUE(VerifyCompiledFile(bytes.data(), bytes.size(), &error)) << error;
  }

  ScopedTempDir directory;
  std::filesystem::path previous;
};

TEST_F(FrontEndAllocationTest, CompileFile) {
  FailEachAllocation(
      {Phase::ScriptText}, [] { return cli::CompileFile(kScriptName, kOutName) ? 0 : 1; }, kOutName);
}

TEST_F(FrontEndAllocationTest, RunProgramWithDerivedName) {
  const char* argv[] = {"vetrasc", "/file", kScriptName};
  FailEachAllocation(
      {Phase::OptionText, Phase::OutputName, Phase::ScriptText},
      [&argv] { return cli::RunProgram(std::size(argv), argv); }, kDerivedName);
}

TEST_F(FrontEndAllocationTest, RunProgramWithOutputName) {
  const char* argv[] = {"vetrasc", "/FILE", kScriptName, "/out", kOutName};
  FailEachAllocation(
      {Phase::OptionText, Phase::ScriptText},
      [&argv] { return cli::RunProgram(std::size(argv), argv); }, kOutName);
}

}  // namespace
}  // namespace vetrasc
