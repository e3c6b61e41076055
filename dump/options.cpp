// The command line of vetrasc-dump: one table gives getopt_long its options
// and the help text its lines.
#include "dump/options.h"

#include <getopt.h>

#include <iterator>

namespace vetrasc {
namespace {

struct OptionRow {
  const char* name;
  int hasArgument;
  int key;               // the short option, or a value above any character
  const char* argument;  // shown in the help, for an option that takes one
  const char* help;
};

enum LongOnlyKey { kSourceKey = 256, kVerifyKey, kJsonKey, kVersionKey };

constexpr OptionRow kOptionRows[] = {
    {"source", required_argument, kSourceKey, "SCRIPT",
     "show each statement of SCRIPT above the instructions\n"
     "it produced; SCRIPT must compile to the very bytes of FILE"},
    {"verify", no_argument, kVerifyKey, nullptr,
     "only check each FILE: print \"FILE: ok\" or\n\"FILE: invalid: REASON at offset N\""},
    {"json", no_argument, kJsonKey, nullptr, "print one JSON document per FILE, one per line"},
    {"help", no_argument, 'h', nullptr, "print this help and exit"},
    {"version", no_argument, kVersionKey, nullptr, "print the version and exit"},
};

constexpr char kShortOptions[] = ":h";  // ':' first: a missing argument is reported as such
constexpr size_t kHelpColumn = 24;

std::vector<option> LongOptions() {
  std::vector<option> options;
  for (const OptionRow& row : kOptionRows)
    options.push_back({row.name, row.hasArgument, nullptr, row.key});
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// "  -h, --help" or "      --source=SCRIPT", padded to the help column.
std::string OptionColumn(const OptionRow& row) {
  std::string text = row.key < 256 ? std::string("  -") + static_cast<char>(row.key) + ", --"
                                   : std::string("      --");
  text += row.name;
  if (row.argument != nullptr) text += std::string("=") + row.argument;
  text.resize(text.size() < kHelpColumn ? kHelpColumn : text.size() + 2, ' ');
  return text;
}

// The help of one option, its continuation lines indented to the column.
std::string HelpLines(const OptionRow& row) {
  std::string text = OptionColumn(row);
  for (const char* c = row.help; *c != '\0'; ++c) {
    text += *c;
    if (*c == '\n') text += std::string(kHelpColumn, ' ');
  }
  return text + "\n";
}

std::string UnknownOption(char** argv) {
  // getopt_long has moved optind past the word that held the option.
  if (optopt >= 256) return std::string("option '") + argv[optind - 1] + "' takes no argument";
  if (optopt != 0) return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  return std::string("unknown option '") + argv[optind - 1] + "'";
}

}  // namespace

Request ParseOptions(int argc, char** argv, DumpOptions& options, std::string& error) {
  const std::vector<option> longOptions = LongOptions();
  opterr = 0;  // the messages are ours
  optind = 1;
  int key;
  while ((key = getopt_long(argc, argv, kShortOptions, longOptions.data(), nullptr)) != -1) {
    switch (key) {
      case kSourceKey:
        options.source = optarg;
        break;
      case kVerifyKey:
        if (options.mode != DumpMode::kJson) options.mode = DumpMode::kVerify;
        break;
      case kJsonKey:  // its documents say whether each file is valid, too
        options.mode = DumpMode::kJson;
        break;
      case 'h':
        return Request::kHelp;
      case kVersionKey:
        return Request::kVersion;
      case ':':
        error = std::string("option '") + argv[optind - 1] + "' needs an argument";
        return Request::kUsageError;
      default:
        error = UnknownOption(argv);
        return Request::kUsageError;
    }
  }
  options.files.assign(argv + optind, argv + argc);
  if (options.files.empty()) {
    error = "no file given";
    return Request::kUsageError;
  }
  return Request::kRun;
}

std::string UsageText() {
  std::string text =
      "Usage: vetrasc-dump [OPTION]... FILE...\n"
      "List what compiled Vetrasc script files hold, or check them.\n"
      "A FILE of \"-\" is standard input.\n"
      "\n";
  for (const OptionRow& row : kOptionRows) text += HelpLines(row);
  return text +
         "\n"
         "Exit status: 0 when every FILE is well-formed, 1 when any is invalid,\n"
         "unreadable or not compiled from SCRIPT, 2 for a usage error.\n";
}

}  // namespace vetrasc
