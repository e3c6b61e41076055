// GNU-style command lines from one list of options: getopt_long's options and the
// help text's lines both come from the rows.
#ifndef VETRASC_COMMON_COMMAND_LINE_H_
#define VETRASC_COMMON_COMMAND_LINE_H_

#include <getopt.h>

#include <span>
#include <string>
#include <vector>

namespace vetrasc {

/// One option of a program.
struct GnuOption {
  const char* name;      // the long name, without "--"; null for a short option only
  int hasArgument;       // no_argument, required_argument
  int key;               // the short option, or a value of 256 or more for a long one only
  const char* argument;  // shown in the help, for an option that takes one
  const char* help;      // one or more lines, separated by "\n"
};

/// The first key free for long-only options.
constexpr int kFirstLongOnlyKey = 256;

/// Reads a command line's options in order with getopt_long, from the rows'
/// lists; the programs word every message themselves.
class OptionReader {
 public:
  /// Starts a fresh pass over the arguments.
  explicit OptionReader(std::span<const GnuOption> rows);
  /// The next option's key (its argument in optarg; '?' or ':' for a word
  /// that is wrong, see OptionError), or -1 when the options are over and
  /// optind indexes the first operand.
  int Next(int argc, char** argv) const;

 private:
  std::vector<option> longOptions;  // ended by the null row getopt_long needs
  std::string shortOptions;         // led by ':' so that a missing argument is told apart
};

/// One help line per row ("  -h, --help              print this help"),
/// continuation lines indented to the help column.
std::string OptionHelp(std::span<const GnuOption> rows);

/// Why getopt_long returned '?' (unknown option, or an argument given to an
/// option that takes none) or ':' (an argument missing), for the word it
/// stopped at; call it right after getopt_long.
std::string OptionError(int key, char** argv);

}  // namespace vetrasc

#endif  // VETRASC_COMMON_COMMAND_LINE_H_
