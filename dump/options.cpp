// The command line of vetrasc-dump: one table gives getopt_long its options
// and the help text its lines.
#include "dump/options.h"

#include "common/command_line.h"

namespace vetrasc::dump {
namespace {

// Long-only options are numbered from kFirstLongOnlyKey because they share one switch with short
// option characters such as 'h'.
enum LongOnlyKey { kSourceKey = kFirstLongOnlyKey, kVerifyKey, kJsonKey, kScriptKey, kVersionKey };

// A row added here also needs a case in ParseOptions; without one its key falls to the default
// branch and is reported as an error.
constexpr GnuOption kOptionRows[] = {
    {"source", required_argument, kSourceKey, "SCRIPT",
     "show each statement of SCRIPT above the instructions\n"
     "it produced; SCRIPT must compile to the very bytes of FILE"},
    {"verify", no_argument, kVerifyKey, nullptr,
     "only check each FILE: print \"FILE: ok\" or\n\"FILE: invalid: REASON at offset N\""},
    {"json", no_argument, kJsonKey, nullptr, "print one JSON document per FILE, one per line"},
    {"script", no_argument, kScriptKey, nullptr,
     "print the script each FILE was compiled from, as one\n"
     "that compiles to exactly its bytes"},
    {"help", no_argument, 'h', nullptr, "print this help and exit"},
    {"version", no_argument, kVersionKey, nullptr, "print the version and exit"},
};

}  // namespace

Request ParseOptions(int argc, char** argv, DumpOptions& options, std::string& error) {
  const OptionReader reader(kOptionRows);
  bool script = false;
  // Options take effect in command-line order, and --help and --version return at once: a wrong
  // option after --help goes unnoticed, one before it is a usage error.
  for (int key; (key = reader.Next(argc, argv)) != -1;) {
    switch (key) {
      case kSourceKey:
        options.source = optarg;
        break;
      case kVerifyKey:
        // --json wins over --verify in either order: here it is not overwritten, and its own case
        // overwrites Verify.
        if (options.mode != DumpMode::Json) options.mode = DumpMode::Verify;
        break;
      case kJsonKey:  // its documents say whether each file is valid, too
        options.mode = DumpMode::Json;
        break;
      case kScriptKey:
        // Only noted for now, since a conflicting option may still follow; the check after the
        // loop then rejects --script --json and --json --script alike.
        script = true;
        break;
      case 'h':
        return Request::Help;
      case kVersionKey:
        return Request::Version;
      default:
        error = OptionError(key, argv);
        return Request::UsageError;
    }
  }
  if (script) {
    // A mode other than the initial Listing means that --verify or --json was given, so `options`
    // must come in with its default mode.
    if (options.mode != DumpMode::Listing || options.source) {
      error = "--script goes with none of --source, --verify and --json";
      return Request::UsageError;
    }
    options.mode = DumpMode::Script;
  }
  // Once getopt_long is done, the words that are no options stand from optind on: "a --json b"
  // leaves a and b here.
  options.files.assign(argv + optind, argv + argc);
  if (options.files.empty()) {
    error = "no file given";
    return Request::UsageError;
  }
  return Request::Run;
}

std::string UsageText() {
  std::string text =
      "Usage: vetrasc-dump [OPTION]... FILE...\n"
      "List what compiled Vetrasc script files hold, check them, or turn them back\n"
      "into scripts.\n"
      "A FILE of \"-\" is standard input.\n"
      "\n";
  return text + OptionHelp(kOptionRows) +
         "\n"
         "Exit status: 0 when every FILE is well-formed, 1 when any is invalid,\n"
         "unreadable, not compiled from SCRIPT or, with --script, compiled from no\n"
         "script, 2 for a usage error.\n";
}

}  // namespace vetrasc::dump
