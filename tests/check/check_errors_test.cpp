// The errors vetrasc-check prints are the compiler's: every message, in
// order, with the compiler's text, as an error or as one of its notes.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/shown_diagnostics.h"
#include "analysis/source_position.h"
#include "gtest/gtest.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "vetrasc/compiler.h"

namespace vetrasc::check {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  return FileContents(path).value_or("");
}

// One message as vetrasc-check prints it: "FILE:LINE:COLUMN: ROLE: MESSAGE".
struct Printed {
  uint64_t line;
  uint64_t column;
  std::string role;  // "error" or "note"
  std::string message;
  bool operator==(const Printed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Printed& p) {
  return os << p.line << ":" << p.column << ": " << p.role << ": " << p.message;
}

// Errors and notes, warnings left out.
std::vector<Printed> PrintedMessages(const std::string& out, const std::string& file) {
  std::vector<Printed> printed;
  std::istringstream lines(out);
  const std::string prefix = file + ":";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    const size_t place = prefix.size();
    const size_t end = line.find(": ", place);
    const size_t colon = line.find(':', place);
    const size_t roleEnd = line.find(": ", end + 2);
    const std::string role = line.substr(end + 2, roleEnd - end - 2);
    if (role != "error" && role != "note") continue;
    printed.push_back({std::stoull(line.substr(place, colon - place)),
                       std::stoull(line.substr(colon + 1, end - colon - 1)), role,
                       line.substr(roleEnd + 2)});
  }
  return printed;
}

// vetrasc's "Line N: message" lines, found among what vetrasc-check printed
// in the same order: the first of those at one token is the error, the rest
// its notes; each at the position of its offset (on line N + 1, as the
// corpus has no lone carriage return), but an error about something missing
// or at the end of the text, which comes no later. The notes of the
// checker's own stand between them.
void ExpectTheCompilersMessages(const std::string& text, const std::string& vetrascOut,
                                const std::vector<Printed>& printed) {
  const std::string script = text.substr(0, text.find('\0'));
  const CompileResult compiled = Compile(script);
  SourcePositions positions(script);
  std::istringstream lines(vetrascOut);
  size_t at = 0;
  size_t i = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Line ", 0) != 0) continue;
    const Diagnostic& diagnostic = compiled.diagnostics.at(i);
    const std::string message = line.substr(line.find(": ") + 2);
    while (at < printed.size() && printed[at].message != message) ++at;
    ASSERT_LT(at, printed.size()) << "not printed: " << line;
    const SourcePosition place = positions.At(diagnostic.offset);
    EXPECT_EQ(diagnostic.line, static_cast<int64_t>(place.line));
    const bool follows = i > 0 && compiled.diagnostics[i - 1].offset == diagnostic.offset &&
                         compiled.diagnostics[i - 1].length == diagnostic.length;
    const Printed& shown = printed[at++];
    EXPECT_EQ(shown.role, follows ? "note" : "error") << shown;
    const bool moves = !follows && (IsAboutSomethingMissing(message) ||
                                    (diagnostic.offset == script.size() && diagnostic.length == 0));
    const Printed there{place.line + 1, place.bytes + 1, shown.role, message};
    if (moves) {
      EXPECT_LE(std::tie(shown.line, shown.column), std::tie(there.line, there.column)) << shown;
    } else {
      EXPECT_EQ(shown, there);
    }
    ++i;
  }
  EXPECT_EQ(i, compiled.diagnostics.size());
}

// With -o vetrasc-check writes the file vetrasc writes, or none when vetrasc
// writes none.
TEST(CheckErrorsTest, ErrorsAndOutputAreTheCompilers) {
  ScopedTempDir dir;
  for (const std::filesystem::path& path : CorpusScripts()) {
    SCOPED_TRACE(path.filename().string());
    const std::string text = ReadWhole(path);
    std::filesystem::remove(dir.Join("s.kvb"));
    std::filesystem::remove(dir.Join("check.kvb"));
    // vetrasc takes relative names only.
    dir.WriteFile("s.txt", text);
    const RunResult vetrasc = RunVetrasc(dir.Path(), {"/file", "s.txt", "/out", "s.kvb"});
    RunRequest request;
    request.program = VETRASC_CHECK_EXECUTABLE;
    request.args = {"-o", "check.kvb", "s.txt"};
    request.dir = dir.Path();
    request.allowedStatuses = {0, 1};
    const RunResult check = RunProgram(request);
    EXPECT_EQ(check.status, vetrasc.status);
    ExpectTheCompilersMessages(text, vetrasc.out, PrintedMessages(check.out, "s.txt"));
    EXPECT_EQ(dir.ReadFile("check.kvb"), dir.ReadFile("s.kvb"));
  }
}

}  // namespace
}  // namespace vetrasc::check
