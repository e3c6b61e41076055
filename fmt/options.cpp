// The command line of vetrasc-fmt: one table gives getopt_long its options and
// the help text its lines.
#include "fmt/options.h"

#include <algorithm>

#include "common/command_line.h"

namespace vetrasc::fmt {
namespace {

// Numbered from kFirstLongOnlyKey so that the switch in ParseOptions can tell these keys from the
// characters 'i' and 'h'.
enum LongOnlyKey { kCheckKey = kFirstLongOnlyKey, kVersionKey };

// The third column is the key that ParseOptions switches on: a character also names the short
// option, as with -i, while the enum's keys belong to options with a long name alone.
constexpr GnuOption kOptionRows[] = {
    {"in-place", no_argument, 'i', nullptr, "write each SCRIPT back formatted, in place"},
    {"check", no_argument, kCheckKey, nullptr,
     "change nothing: print the name of each SCRIPT that\nformatting would change"},
    {"help", no_argument, 'h', nullptr, "print this help and exit"},
    {"version", no_argument, kVersionKey, nullptr, "print the version and exit"},
};

// Sets the mode once: -i and --check exclude each other.
bool SetMode(FormatMode mode, FormatOptions& options, std::string& error) {
  // Print doubles as "no mode chosen yet", which relies on `options` starting out with its
  // default. A repeated -i passes because the mode is the same; -i followed by --check finds
  // InPlace and fails.
  if (options.mode != FormatMode::Print && options.mode != mode) {
    error = "-i and --check exclude each other";
    return false;
  }
  options.mode = mode;
  return true;
}

}  // namespace

Request ParseOptions(int argc, char** argv, FormatOptions& options, std::string& error) {
  const OptionReader reader(kOptionRows);
  for (int key; (key = reader.Next(argc, argv)) != -1;) {
    switch (key) {
      case 'i':
        // SetMode has already filled in `error`, so the failure is passed on as it is.
        if (!SetMode(FormatMode::InPlace, options, error)) return Request::UsageError;
        break;
      case kCheckKey:
        if (!SetMode(FormatMode::Check, options, error)) return Request::UsageError;
        break;
      // Returns before the rest is looked at: "--help -i --check" prints the help, while "-i
      // --check --help" fails at --check.
      case 'h':
        return Request::Help;
      case kVersionKey:
        return Request::Version;
      default:
        error = OptionError(key, argv);
        return Request::UsageError;
    }
  }
  // What is left from optind on are the scripts, wherever they stood among the options.
  options.files.assign(argv + optind, argv + argc);
  // Print and Check can work on standard input, so an empty list becomes "-" and FormatFiles
  // always gets at least one name.
  if (options.mode != FormatMode::InPlace) {
    if (options.files.empty()) options.files.push_back("-");
    return Request::Run;
  }
  // One "-" among several names refuses the whole command line. This happens before FormatFiles
  // runs, so with "-i a -" the script a is not rewritten either.
  if (options.files.empty() || std::find(options.files.begin(), options.files.end(), "-") !=
                                   options.files.end()) {
    error = "-i needs the scripts' file names: standard input has no place to write back to";
    return Request::UsageError;
  }
  return Request::Run;
}

std::string UsageText() {
  return "Usage: vetrasc-fmt [OPTION]... [SCRIPT]...\n"
         "Format Vetrasc scripts in the one style of the language: keywords, built-in\n"
         "names and functions in their own case, each declaration and each statement on\n"
         "a line of its own, one space around operators; comments, numbers and the text\n"
         "after EndScript stay as they are. The formatted scripts go to standard output.\n"
         "With no SCRIPT, or when SCRIPT is -, standard input is read.\n"
         "\n" +
         OptionHelp(kOptionRows) +
         "\n"
         "A script with errors is left as it is, and its errors are printed.\n"
         "\n"
         "Exit status: 0 when every SCRIPT is formatted (with --check: already was), 1\n"
         "when one has errors, cannot be read or written, or with --check would change,\n"
         "2 for a usage error.\n";
}

}  // namespace vetrasc::fmt
