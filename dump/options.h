// The command line of vetrasc-dump.
#ifndef VETRASC_DUMP_OPTIONS_H_
#define VETRASC_DUMP_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

namespace vetrasc::dump {

/// What to print for each file.
enum class DumpMode {
  Listing,  // the header and one line per instruction
  Verify,   // "FILE: ok" or "FILE: invalid: ..."
  Json,     // one JSON document per line
  Script,   // the script that compiles to the file
};

struct DumpOptions {
  DumpMode mode = DumpMode::Listing;
  std::optional<std::string> source;  // the script to interleave
  std::vector<std::string> files;
};

/// How the command line asks the program to go on.
enum class Request { Run, Help, Version, UsageError };

/// Parses the arguments with getopt_long; options and files may come in any
/// order, and "--" ends the options. A usage error sets `error`.
Request ParseOptions(int argc, char** argv, DumpOptions& options, std::string& error);

/// The text -h and --help print.
std::string UsageText();

}  // namespace vetrasc::dump

#endif  // VETRASC_DUMP_OPTIONS_H_
