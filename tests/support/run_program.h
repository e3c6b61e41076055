// Running a built program as a child process, for black-box tests: its
// arguments, standard input, working directory and environment in, its exit
// status and both output streams out, under a deadline.
#ifndef VETRASC_TESTS_SUPPORT_RUN_PROGRAM_H_
#define VETRASC_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vetrasc {

/// Generous beside the milliseconds a run takes, even under sanitizers on a
/// loaded machine, and well inside CTest's own timeout.
inline constexpr std::chrono::seconds kDefaultRunDeadline{60};

/// One run of a program.
struct RunRequest {
  std::string program;            // path of the executable
  std::vector<std::string> args;  // after the program's own name
  std::string dir;                // working directory; empty keeps the test's
  std::string input;              // all of standard input
  // The whole environment as NAME=value entries; none inherits the test's.
  std::optional<std::vector<std::string>> environment;
  bool unprivileged = false;  // run as user and group 65534
  std::chrono::milliseconds deadline = kDefaultRunDeadline;
  // What else fails the test. A signal, a missed deadline or a failed launch
  // always does.
  std::vector<int> allowedStatuses;  // exit statuses a run may end with; empty allows any
  bool allowStderr = true;           // false: any byte on standard error fails
};

/// How a run ended and what it printed.
struct RunResult {
  int status = -1;        // exit status; -1 when it did not exit normally
  int signal = 0;         // the signal that ended it, or 0
  bool timedOut = false;  // the deadline passed and its process group was killed
  std::string out;
  std::string err;
};

/// Runs the request's program in its own process group and waits for it, or
/// for the deadline, after which the whole group is killed. Adds a test
/// failure when the run breaks one of the request's rules.
RunResult RunProgram(const RunRequest& request);

/// True when a process dropped to user 65534 can run `program` in `dir`.
bool UnprivilegedCanRun(const std::string& program, const std::string& dir);

/// The built vetrasc, for the black-box tests.
extern const char kVetrascPath[];

/// Settings of one vetrasc run beyond its arguments.
struct RunSettings {
  std::optional<std::string> input;  // fed to standard input through a pipe
  bool unprivileged = false;         // run as user and group 65534
};

/// Runs a companion program (vetrasc-dump, vetrasc-check, vetrasc-lsp), which
/// follows the usual conventions: it may exit with 0, 1 or 2 (unless the
/// request names other statuses) and write to standard error, but a sanitizer
/// report there fails the test.
RunResult RunCompanion(RunRequest request);

/// Runs vetrasc in `dir`, strictly: a status other than 0 or 1, or anything
/// on standard error (sanitizer reports included), fails the test.
RunResult RunVetrasc(const std::string& dir, const std::vector<std::string>& args,
                     const RunSettings& settings = {});

}  // namespace vetrasc

#endif  // VETRASC_TESTS_SUPPORT_RUN_PROGRAM_H_
