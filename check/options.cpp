// The command line of vetrasc-check: one table gives getopt_long its options
// and the help text its lines.
#include "check/options.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "common/command_line.h"

namespace vetrasc::check {
namespace {

// Turns the arguments into a CheckOptions and a CheckRequest, and builds the help and warning-list
// texts. ParseCheckOptions takes keys one at a time from an OptionReader, answers the help,
// version and list requests itself, and passes other keys to ApplyOption, which changes the
// options or sets the error. Scripts are collected once the keys run out, and rules that tie
// options together come last, so they hold whatever the argument order. The getopt globals optarg
// and optind link the reader to this code, so a value must be used before the next key is fetched.
enum LongOnlyKey {
  // These values share a switch with 'W', 'w' and 'o', so none may equal a letter used there.
  kFormatKey = kFirstLongOnlyKey,
  kFixKey,
  kDryRunKey,
  kListWarningsKey,
  kVersionKey
};

// A null long name makes a row letter-only. A new row also needs a case in ApplyOption or a test
// in ParseCheckOptions' loop, or its key ends up in OptionError.
constexpr GnuOption kOptionRows[] = {
    {"format", required_argument, kFormatKey, "FORMAT",
     "gnu: FILE:LINE:COLUMN: error: MESSAGE (the default)\n"
     "msvc: FILE(LINE,COLUMN): error: MESSAGE\n"
     "json: one JSON document"},
    {nullptr, required_argument, 'W', "NAME",
     "turn warning NAME on; -Wno-NAME turns it off,\n"
     "-Wall turns every one on, -Werror makes warnings errors"},
    {nullptr, no_argument, 'w', nullptr, "turn every warning off"},
    {"output", required_argument, 'o', "FILE",
     "write SCRIPT's compiled file to FILE, as vetrasc does,\n"
     "when it has no error; takes one SCRIPT"},
    {"fix", no_argument, kFixKey, nullptr,
     "apply to each SCRIPT, in place, the fixes that keep its\n"
     "compiled file or repair an error, say what changed,\n"
     "then report on the script as fixed"},
    {"dry-run", no_argument, kDryRunKey, nullptr,
     "with --fix: print the fixes as a unified diff instead,\n"
     "and change no file"},
    {"list-warnings", no_argument, kListWarningsKey, nullptr,
     "print the name of every warning and what it is about"},
    {"help", no_argument, 'h', nullptr, "print this help and exit"},
    {"version", no_argument, kVersionKey, nullptr, "print the version and exit"},
};

struct FormatName {
  std::string_view name;
  OutputFormat format;
};

constexpr FormatName kFormatNames[] = {
    {"gnu", OutputFormat::Gnu},
    {"msvc", OutputFormat::Msvc},
    {"json", OutputFormat::Json},
};

bool SetFormat(std::string_view name, CheckOptions& options, std::string& error) {
  for (const FormatName& row : kFormatNames) {
    if (name != row.name) continue;
    options.format = row.format;
    return true;
  }
  // The names are spelled out here, so a new row in kFormatNames needs this text changed too.
  error = "unknown format '" + std::string(name) + "' (gnu, msvc or json)";
  return false;
}

// NAME, no-NAME, all, error or no-error: what follows -W. A warning's own
// name comes first, so that -Wno-effect is the warning no-effect.
bool SetWarning(std::string_view value, CheckOptions& options, std::string& error) {
  std::optional<WarningKind> kind = FindWarning(value);
  // With "no-effect" a known warning, `on` stays true and the name stays whole; "no-error", if no
  // warning has that name, gives `on` false and the name "error".
  const bool on = kind || !value.starts_with("no-");
  const std::string_view name = on ? value : value.substr(3);
  // Changes only how warnings count; which ones are enabled stays as it was.
  if (name == "error") {
    options.warningsAreErrors = on;
    return true;
  }
  // "no-all" does not match here and goes on to the lookup as a plain warning name; -w is what
  // clears the whole array.
  if (name == "all" && on) {
    options.enabled = CheckOptions::Every(true);
    return true;
  }
  if (!kind) kind = FindWarning(name);
  if (!kind) {
    error = "unknown warning '" + std::string(value) + "' (--list-warnings lists them)";
    return false;
  }
  // Writing straight into the array lets later options win: -w followed by -WNAME leaves just NAME
  // on.
  options.enabled[static_cast<size_t>(*kind)] = on;
  return true;
}

// Applies one option; false for a usage error.
bool ApplyOption(int key, char** argv, CheckOptions& options, std::string& error) {
  switch (key) {
    case kFormatKey:
      return SetFormat(optarg, options, error);
    case 'W':
      return SetWarning(optarg, options, error);
    case 'w':
      options.enabled = CheckOptions::Every(false);
      return true;
    case 'o':
      options.output = optarg;
      return true;
    case kFixKey:
      options.fix = true;
      return true;
    case kDryRunKey:
      options.dryRun = true;
      return true;
    default:
      error = OptionError(key, argv);
      return false;
  }
}

// --dry-run only says what --fix would do, and --fix writes files, which
// standard input is not.
bool CheckFixOptions(const CheckOptions& options, std::string& error) {
  if (options.dryRun && !options.fix) {
    error = "--dry-run goes with --fix";
    return false;
  }
  const bool standardInput =
      std::find(options.files.begin(), options.files.end(), "-") != options.files.end();
  if (options.fix && !options.dryRun && standardInput) {
    error = "--fix cannot change standard input in place (--dry-run prints a diff)";
    return false;
  }
  return true;
}

}  // namespace

CheckRequest ParseCheckOptions(int argc, char** argv, CheckOptions& options, std::string& error) {
  const OptionReader reader(kOptionRows);
  for (int key; (key = reader.Next(argc, argv)) != -1;) {
    // These three return at once, so "--help --bogus" prints the help, while "--bogus --help" is a
    // usage error.
    if (key == 'h') return CheckRequest::Help;
    if (key == kVersionKey) return CheckRequest::Version;
    if (key == kListWarningsKey) return CheckRequest::ListWarnings;
    if (!ApplyOption(key, argv, options, error)) return CheckRequest::UsageError;
  }
  options.files.assign(argv + optind, argv + argc);
  if (options.files.empty()) {
    error = "no script given";
    return CheckRequest::UsageError;
  }
  // CheckFiles writes the output once per compiled script, so with two scripts the second would
  // overwrite the first.
  if (options.output && options.files.size() > 1) {
    error = "-o takes one script, not " + std::to_string(options.files.size());
    return CheckRequest::UsageError;
  }
  return CheckFixOptions(options, error) ? CheckRequest::Run : CheckRequest::UsageError;
}

std::string CheckUsageText() {
  // The exit statuses described here must match the values of CheckStatus.
  return "Usage: vetrasc-check [OPTION]... SCRIPT...\n"
         "  or:  vetrasc-check [OPTION]... -o FILE SCRIPT\n"
         "Check Vetrasc scripts: print the compiler's errors, and warnings about what\n"
         "compiles but may not say what was meant, as lines an editor or IDE can follow.\n"
         "A SCRIPT of \"-\" is standard input.\n"
         "\n" +
         OptionHelp(kOptionRows) +
         "\n"
         "Exit status: 0 when no SCRIPT has an error, 1 when one has (warnings count\n"
         "under -Werror; with --fix, errors left after the fixes), a SCRIPT cannot be\n"
         "read or FILE or a fixed SCRIPT cannot be written, 2 for a usage error.\n";
}

std::string WarningListText() {
  constexpr size_t kDescriptionColumn = 24;
  std::string text;
  for (const WarningInfo& info : kWarningInfo) {
    std::string line = info.name;
    // Pads the name to 24 characters but would also cut a longer one, so a name needs at most 23
    // to keep a space before its description.
    line.resize(kDescriptionColumn, ' ');
    text += line + info.description + "\n";
  }
  return text;
}

}  // namespace vetrasc::check
