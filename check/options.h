// The command line of vetrasc-check.
#ifndef VETRASC_CHECK_OPTIONS_H_
#define VETRASC_CHECK_OPTIONS_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/warnings.h"

namespace vetrasc::check {

/// How diagnostics are printed.
enum class OutputFormat {
  Gnu,   // FILE:LINE:COLUMN: error: MESSAGE
  Msvc,  // FILE(LINE,COLUMN): error: MESSAGE, as Visual Studio reads it
  Json,  // one JSON document for every file
};

struct CheckOptions {
  OutputFormat format = OutputFormat::Gnu;
  std::array<bool, kWarningKindCount> enabled = Every(true);  // by WarningKind
  bool warningsAreErrors = false;                             // -Werror
  std::optional<std::string> output;  // -o: the compiled file to write, for the one script
  bool fix = false;                   // --fix: apply the automatic fixes to each script in place
  bool dryRun = false;                // --dry-run: with --fix, print a unified diff instead
  std::vector<std::string> files;

  static constexpr std::array<bool, kWarningKindCount> Every(bool on) {
    std::array<bool, kWarningKindCount> all{};
    all.fill(on);
    return all;
  }
};

/// How the command line asks the program to go on.
enum class CheckRequest { Run, Help, Version, ListWarnings, UsageError };

/// Parses the arguments with getopt_long, left to right, so a later -W or
/// -w overrides an earlier one; options and scripts may come in any order,
/// and "--" ends the options; -o takes exactly one script. A usage error
/// sets `error`.
CheckRequest ParseCheckOptions(int argc, char** argv, CheckOptions& options, std::string& error);

/// The text -h and --help print.
std::string CheckUsageText();

/// The text --list-warnings prints: each name and what it is about.
std::string WarningListText();

}  // namespace vetrasc::check

#endif  // VETRASC_CHECK_OPTIONS_H_
