// Running the Linux build of a program and its Windows build, under Wine, on
// the same files, for the tests that hold the two to the same results.
#ifndef VETRASC_TESTS_WINDOWS_SIDE_BY_SIDE_H_
#define VETRASC_TESTS_WINDOWS_SIDE_BY_SIDE_H_

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vetrasc {

/// The value of a setting the Windows build's CTest passes in the environment
/// (where the programs are); a missing one fails the test.
std::string Setting(const char* name);

/// What a fresh directory holds before a run.
struct Before {
  using Files = std::vector<std::pair<std::string, std::string>>;  // name, contents
  Before(Files files_ = {}, std::vector<std::string> folders_ = {})
      : files(std::move(files_)), folders(std::move(folders_)) {}

  Files files;
  std::vector<std::string> folders;
};

/// One run of a program beyond its files and arguments.
struct RunRules {
  std::vector<int> statuses = {0, 1};  // the exit statuses it may end with
  bool allowStderr = false;
  std::string input;  // all of standard input
};

/// How a run ended and every file it left in its directory.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  // Every file and folder: its name and its contents, or "(a folder)".
  std::vector<std::pair<std::string, std::string>> files;
};

/// Runs the program the setting `program` names in a fresh directory.
Outcome RunLinux(const char* program, const Before& before, const std::vector<std::string>& args,
                 const RunRules& rules = {});

/// Runs the Windows program the setting `program` names under Wine in a
/// fresh directory (Wine's drive Z: is /, so the directory is Z:\...).
Outcome RunWindows(const char* program, const Before& before,
                   const std::vector<std::string>& args, const RunRules& rules = {});

/// One row of a companion program's table: what its directory holds, its
/// arguments and its standard input.
struct CompanionCase {
  std::string name;
  Before before;
  std::vector<std::string> args;
  std::string input;
  bool data;  // standard output is JSON, the same bytes on both
};

/// Names the case in test output.
void PrintTo(const CompanionCase& c, std::ostream* os);

/// Runs `c` on the Linux and the Windows program the two settings name and
/// expects the same status and files, the same standard output where it is
/// data and otherwise the same lines ending in CR LF, and the same messages.
void ExpectSameAsLinux(const char* linuxProgram, const char* windowsProgram,
                       const CompanionCase& c);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_WINDOWS_SIDE_BY_SIDE_H_
