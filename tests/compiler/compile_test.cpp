// The library's Compile: where diagnostics point in the text, the source map,
// the version, and compilations on several threads at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/compile_helper.h"
#include "tests/support/golden_files.h"
#include "vetrasc/compiler.h"

namespace vetrasc {
namespace {

// A diagnostic as a test names it: the text at its place instead of offsets.
struct Pointed {
  int64_t line;
  std::string message;
  std::string token;  // the text at {offset, length}; "" at the end of the text
  bool operator==(const Pointed&) const = default;
};

void PrintTo(const Pointed& pointed, std::ostream* out) {
  *out << pointed.line << " \"" << pointed.message << "\" at \"" << pointed.token << "\"";
}

std::vector<Pointed> PointedDiagnostics(std::string_view text) {
  const CompileResult result = Compile(text);
  EXPECT_FALSE(result.succeeded);
  EXPECT_TRUE(result.bytes.empty());
  EXPECT_TRUE(result.statements.empty());
  std::vector<Pointed> pointed;
  for (const Diagnostic& diagnostic : result.diagnostics) {
    EXPECT_LE(diagnostic.offset + diagnostic.length, text.size());
    pointed.push_back({diagnostic.line, diagnostic.message,
                       std::string(text.substr(diagnostic.offset, diagnostic.length))});
    // A diagnostic of no length is at the end of the text, or just past the
    // last token when the text ends inside an expression.
    if (diagnostic.length == 0 && diagnostic.message != "Unexpected end of script") {
      EXPECT_EQ(diagnostic.offset, text.size());
    }
  }
  return pointed;
}

TEST(CompileTest, DiagnosticsPointAtTheirToken) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<Pointed> diagnostics;
  };
  const Row rows[] = {
      {"empty text", "", {{0, "Expected token ParamList", ""}}},
      {"header keyword", "UserParams a;\nInput Foo;", {{1, "Invalid input type", "Foo"}}},
      {"the follow-ups point at the same token",
       ScriptWithBody("a = b;\nfoo = 1;"),
       {{2, "Invalid variable found", "foo"},
        {2, "Invalid token", "foo"},
        {2, kExpectedSemicolon, "foo"}}},
      {"a long token keeps its whole length",
       ScriptWithBody(std::string(300, 'z') + ";"),
       {{1, "Invalid variable found", std::string(300, 'z')},
        {1, "Invalid token", std::string(300, 'z')},
        {1, kExpectedSemicolon, std::string(300, 'z')}}},
      {"limits point at the token they stop at",
       ScriptWithBody("a = " + Repeat("(", 1001) + "b"),
       {{1, kNestedTooDeeply, "("}}},
      {"the end of the text", ScriptWithoutEnd("a = (\n\n"), {{1, "Unexpected end of script", ""}}},
      {"the back end reports at EndScript",
       ScriptWithBody("b = " + Repeat("a + (", 16) + "a" + Repeat(")", 16) + ";"),
       {{2, kTooDeep, "EndScript"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PointedDiagnostics(row.text), row.diagnostics);
  }
}

// The end of the text inside an expression is reported where the operand is
// missing: past the last token, not past the blank lines and comments after it.
TEST(CompileTest, EndInsideAnExpressionStandsPastTheLastToken) {
  struct Row {
    const char* name;
    std::string body;
    std::string before;  // the body up to the diagnostic
  };
  const Row rows[] = {
      {"right after the token", "a = (", "a = ("},
      {"blank lines and a comment after", "a = b -\n\n# c\n", "a = b -"},
      {"a comment on its line", "a = -  # c", "a = -"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = ScriptWithoutEnd(row.body);
    const CompileResult result = Compile(text);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].offset, text.size() - row.body.size() + row.before.size());
    EXPECT_EQ(result.diagnostics[0].length, 0u);
  }
}

// A statement as a test names it: its text and its instruction range.
struct Span {
  std::string text;
  uint32_t firstInstruction;
  uint32_t instructionCount;
  bool operator==(const Span&) const = default;
};

void PrintTo(const Span& span, std::ostream* out) {
  *out << "\"" << span.text << "\" " << span.firstInstruction << "+" << span.instructionCount;
}

TEST(CompileTest, SourceMapGivesEachStatementItsTextAndInstructions) {
  struct Row {
    const char* name;
    std::string body;
    std::vector<Span> statements;
  };
  const Row rows[] = {
      {"no statements", "", {}},
      {"code, no code, code",
       "Mat00 = Time;\nTime;\n  a = b + c * 2 ;",
       {{"Mat00 = Time;", 0, 1}, {"Time;", 1, 0}, {"a = b + c * 2 ;", 1, 3}}},
      {"no code at the start and the end",
       "(a) ;# c\n b = Sin(a); 2;",
       {{"(a) ;", 0, 0}, {"b = Sin(a);", 0, 2}, {"2;", 2, 0}}},
      {"a statement over several lines with a comment",
       "a = b\n# x\n+ c;",
       {{"a = b\n# x\n+ c;", 0, 2}}},
      {"an assignment inside an expression", "Sin(a = 2);", {{"Sin(a = 2);", 0, 2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = ScriptWithBody(row.body);
    const CompileResult result = Compile(text);
    ASSERT_TRUE(result.succeeded);
    std::vector<Span> spans;
    uint32_t instructions = 0;
    for (const StatementSpan& span : result.statements) {
      ASSERT_LE(span.offset + span.length, text.size());
      spans.push_back(
          {text.substr(span.offset, span.length), span.firstInstruction, span.instructionCount});
      instructions += span.instructionCount;
    }
    EXPECT_EQ(spans, row.statements);
    EXPECT_EQ(instructions, CodeOf(result.bytes).size());
  }
}

TEST(CompileTest, SameBytesAsTheGoldenFiles) {
  EXPECT_EQ(Compile(kSpeedScript).bytes, kSpeedScriptFile);
  EXPECT_EQ(Compile(kElapsedScript).bytes, kElapsedScriptFile);
  // The text ends at its first NUL.
  const std::string cut = std::string(kElapsedScript) + std::string("\0garbage", 8);
  EXPECT_EQ(Compile(cut).bytes, kElapsedScriptFile);
}

TEST(CompileTest, VersionIsTheProjectVersion) {
  EXPECT_STREQ(Version(), VETRASC_PROJECT_VERSION);
}

TEST(CompileTest, ThreadsCompileIndependently) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  GTEST_SKIP() << "this WebAssembly build has no threads";
#endif
  const std::string texts[] = {
      kSpeedScript,
      kElapsedScript,
      ScriptWithBody("a = b;\nfoo = 1;"),
      ScriptWithBody("b = a" + Repeat(" + a", 3000) + ";"),
      ScriptWithBody(Repeat("Mat00 = Sin(a) * 2 + b;\nTime;\n", 100)),
      ScriptWithoutEnd("a = -"),
  };
  std::vector<CompileResult> expected;
  for (const std::string& text : texts) expected.push_back(Compile(text));

  constexpr int kThreads = 8;
  constexpr int kRounds = 50;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Each thread takes the texts in its own order.
        const size_t i = static_cast<size_t>(t + round) % std::size(texts);
        const CompileResult result = Compile(texts[i]);
        const bool same = result.succeeded == expected[i].succeeded &&
                          result.bytes == expected[i].bytes &&
                          result.diagnostics.size() == expected[i].diagnostics.size() &&
                          result.statements.size() == expected[i].statements.size();
        if (!same) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace vetrasc
