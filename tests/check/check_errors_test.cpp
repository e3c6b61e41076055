// The errors vetrasc-check prints are the compiler's, in place.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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

// One line of vetrasc's output, "Line N: message", as vetrasc-check prints it.
struct PrintedError {
  int64_t line;
  uint64_t column;
  std::string message;
  bool operator==(const PrintedError&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PrintedError& e) {
  return os << e.line << ":" << e.column << ": " << e.message;
}

std::vector<PrintedError> ExpectedErrors(const std::string& text, const std::string& vetrascOut) {
  const std::string script = text.substr(0, text.find('\0'));
  const CompileResult compiled = Compile(script);
  SourcePositions positions(script);
  std::vector<PrintedError> errors;
  std::istringstream lines(vetrascOut);
  size_t i = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Line ", 0) != 0) continue;
    const size_t colon = line.find(": ");
    const SourcePosition at = positions.At(compiled.diagnostics.at(i++).offset);
    // Lines end at line feeds for both here; the position counts from 1.
    EXPECT_EQ(std::stoll(line.substr(5, colon - 5)), static_cast<int64_t>(at.line));
    errors.push_back({static_cast<int64_t>(at.line) + 1, at.bytes + 1, line.substr(colon + 2)});
  }
  EXPECT_EQ(i, compiled.diagnostics.size());
  return errors;
}

std::vector<PrintedError> PrintedErrors(const std::string& out, const std::string& file) {
  std::vector<PrintedError> errors;
  std::istringstream lines(out);
  const std::string prefix = file + ":";
  for (std::string line; std::getline(lines, line);) {
    const size_t error = line.find(": error: ");
    if (line.rfind(prefix, 0) != 0 || error == std::string::npos) continue;
    const std::string place = line.substr(prefix.size(), error - prefix.size());
    const size_t colon = place.find(':');
    errors.push_back({std::stoll(place.substr(0, colon)), std::stoul(place.substr(colon + 1)),
                      line.substr(error + 9)});
  }
  return errors;
}

// vetrasc prints "Line N: message"; vetrasc-check the same messages in the
// same order, each at its offset's position counted from 1 (on line N + 1,
// as the corpus has no lone carriage return), and with -o writes the same
// file, or none when vetrasc writes none.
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
    EXPECT_EQ(PrintedErrors(check.out, "s.txt"), ExpectedErrors(text, vetrasc.out));
    EXPECT_EQ(dir.ReadFile("check.kvb"), dir.ReadFile("s.kvb"));
  }
}

}  // namespace
}  // namespace vetrasc::check
