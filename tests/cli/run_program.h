// Running the built vetrasc in a scratch directory, for the black-box tests.
#ifndef VETRASC_TESTS_CLI_RUN_PROGRAM_H_
#define VETRASC_TESTS_CLI_RUN_PROGRAM_H_

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/golden_files.h"

namespace vetrasc {

/// The compiled file of kSpeedScript, as the contents of a file.
inline const std::string kSpeedScriptContents(kSpeedScriptFile.begin(), kSpeedScriptFile.end());

/// A fresh directory, removed with everything in it when the object goes.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  /// The directory's absolute path.
  const std::string& Path() const { return path; }
  /// The absolute path of `name` inside the directory.
  std::string Join(const std::string& name) const { return path + "/" + name; }
  /// Creates or replaces the file `name` with `contents`.
  void WriteFile(const std::string& name, const std::string& contents) const;
  /// The contents of the file `name`, or none when it cannot be read.
  std::optional<std::string> ReadFile(const std::string& name) const;
  /// The relative paths of everything in the directory, subdirectories
  /// included, sorted.
  std::vector<std::string> List() const;

 private:
  std::string path;
};

/// How a run of vetrasc ended and what it printed.
struct RunResult {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

/// Settings of one run beyond its arguments.
struct RunSettings {
  std::optional<std::string> input;  // fed to standard input through a pipe
  bool unprivileged = false;         // run as user and group 65534
};

/// Runs vetrasc in `dir` with `args` and waits for it. Adds a test failure
/// when it dies by a signal, exits with a status other than 0 or 1, or writes
/// to standard error.
RunResult RunVetrasc(const std::string& dir, const std::vector<std::string>& args,
                     const RunSettings& settings = {});

/// True when a process dropped to user 65534 can run vetrasc in `dir`.
bool UnprivilegedCanRun(const std::string& dir);

/// The lines joined, each ended by a line feed: the whole expected output.
std::string Lines(std::initializer_list<std::string> lines);

}  // namespace vetrasc

#endif  // VETRASC_TESTS_CLI_RUN_PROGRAM_H_
