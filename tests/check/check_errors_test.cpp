// The errors vetrasc-check prints are the compiler's, in place.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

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
  size_t column;
  std::string message;
  bool operator==(const PrintedError&) const = default;
};

std::ostream& operator<<(std::ostream& os, const PrintedError& e) {
  return os << e.line << ":" << e.column << ": " << e.message;
}

// The column of a diagnostic: that of its offset on its line, or just past
// the line's last byte when the compiler reports the end of the text on the
// line of the last token.
size_t ColumnOf(const std::string& text, const Diagnostic& d) {
  size_t start = 0;
  for (int64_t line = 0; line < d.line; ++line) start = text.find('\n', start) + 1;
  size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  if (d.offset <= end) return d.offset - start + 1;
  if (end > start && text[end - 1] == '\r') --end;
  return end - start + 1;
}

std::vector<PrintedError> ExpectedErrors(const std::string& text, const std::string& vetrascOut) {
  const CompileResult compiled = Compile(text.substr(0, text.find('\0')));
  std::vector<PrintedError> errors;
  std::istringstream lines(vetrascOut);
  size_t i = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Line ", 0) != 0) continue;
    const size_t colon = line.find(": ");
    const Diagnostic& d = compiled.diagnostics.at(i++);
    errors.push_back(
        {std::stoll(line.substr(5, colon - 5)) + 1, ColumnOf(text, d), line.substr(colon + 2)});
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
// same order, on line N + 1, at the column of the compiler's offset, and with
// -o writes the same file, or none when vetrasc writes none.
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
