// The command line of vetrasc-fmt.
#ifndef VETRASC_FMT_OPTIONS_H_
#define VETRASC_FMT_OPTIONS_H_

#include <string>
#include <vector>

namespace vetrasc::fmt {

/// What becomes of each formatted script.
enum class FormatMode {
  Print,    // on standard output
  InPlace,  // -i: written back over the script
  Check,    // --check: only the names of the scripts that would change
};

struct FormatOptions {
  FormatMode mode = FormatMode::Print;
  std::vector<std::string> files;  // "-" for standard input; none means it alone
};

/// How the command line asks the program to go on.
enum class Request { Run, Help, Version, UsageError };

/// Parses the arguments with getopt_long; options and scripts may come in
/// any order, and "--" ends the options. A usage error sets `error`.
Request ParseOptions(int argc, char** argv, FormatOptions& options, std::string& error);

/// The text -h and --help print.
std::string UsageText();

}  // namespace vetrasc::fmt

#endif  // VETRASC_FMT_OPTIONS_H_
