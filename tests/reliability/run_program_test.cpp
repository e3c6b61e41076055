// The black-box runner itself: what it hands back and which runs it fails.
#include "tests/support/run_program.h"

#include <chrono>
#include <string>
#include <vector>

#include "gtest/gtest-spi.h"
#include "gtest/gtest.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"

namespace vetrasc {
namespace {

using std::chrono::milliseconds;

// A request to run a shell command.
RunRequest Shell(const std::string& command) {
  return {.program = "/bin/sh", .args = {"-c", command}};
}

TEST(RunProgramTest, PassesInputAndCollectsBothStreams) {
  // Larger than a pipe holds, so the input must be fed while output is read.
  const std::string input = Repeat("0123456789abcdef", 1 << 16);
  // The status of 3 also shows that the runner closes the pipe after the last byte: cat returns
  // only at end of input, and the shell reaches echo and exit after that.
  RunRequest request = Shell("cat; echo oops >&2; exit 3");
  request.input = input;
  const RunResult result = RunProgram(request);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.out.size(), input.size());
  // Compared as a boolean, so a mismatch reports false and does not print two long strings.
  EXPECT_TRUE(result.out == input);
  EXPECT_EQ(result.err, "oops\n");
}

TEST(RunProgramTest, SetsTheDirectoryAndTheEnvironment) {
  ScopedTempDir dir;
  // The last command sets the shell's status, so 0 means HOME is unset or empty: the request's
  // environment replaces the parent's and is not added to it.
  RunRequest request = Shell("pwd; echo \"$GREETING\"; test -z \"$HOME\"");
  request.dir = dir.Path();
  request.environment = {"GREETING=hello"};
  const RunResult result = RunProgram(request);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({dir.Path(), "hello"}));
}

TEST(RunProgramTest, StandardInputIsEmptyByDefault) {
  const RunResult result = RunProgram(Shell("wc -c"));
  EXPECT_EQ(result.out, "0\n");
}

TEST(RunProgramTest, KillsTheWholeGroupAtTheDeadline) {
  // The background sleeper holds the output open after the shell is gone.
  RunRequest request = Shell("sleep 30 & sleep 30");
  request.deadline = milliseconds(200);
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NONFATAL_FAILURE(result = RunProgram(request), "did not finish within 200 ms");
  // Both sleepers last 30 s, so waiting for either breaks this limit, while a slow machine still
  // has 50 times the 200 ms deadline.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.status, -1);
}

TEST(RunProgramTest, ASignalAlwaysFails) {
  RunResult result;
  // $$ is the shell's own process, so the shell itself dies by the signal. There is then no exit
  // status, which is why status reads -1.
  EXPECT_NONFATAL_FAILURE(result = RunProgram(Shell("kill -SEGV $$")), "died by signal 11");
  EXPECT_EQ(result.signal, 11);
  EXPECT_EQ(result.status, -1);
}

TEST(RunProgramTest, StatusAndStandardErrorFailOnlyWhenTheCallerSaysSo) {
  RunRequest request = Shell("echo usage >&2; exit 2");
  EXPECT_EQ(RunProgram(request).status, 2);
  request.allowedStatuses = {0, 1};
  EXPECT_NONFATAL_FAILURE(RunProgram(request), "exited with status 2");
  // With status 2 allowed, standard error is the one thing left to object to. The macro demands
  // exactly one failure, so a second complaint about the status would fail the test.
  request.allowedStatuses = {2};
  request.allowStderr = false;
  EXPECT_NONFATAL_FAILURE(RunProgram(request), "wrote to standard error");
}

TEST(RunProgramTest, AProgramThatCannotStartFails) {
  EXPECT_NONFATAL_FAILURE(RunProgram({.program = "/nonexistent/program"}),
                          "cannot run /nonexistent/program: No such file or directory");
}

}  // namespace
}  // namespace vetrasc
