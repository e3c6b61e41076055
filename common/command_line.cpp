// GNU-style command lines from one list of options.
#include "common/command_line.h"

namespace vetrasc {
namespace {

constexpr size_t kHelpColumn = 26;

bool HasShortName(const GnuOption& row) {
  return row.key < kFirstLongOnlyKey;
}

// "  -h, --help", "      --format=FORMAT" or "  -W NAME", padded to the help column.
std::string OptionColumn(const GnuOption& row) {
  std::string text = HasShortName(row) ? std::string("  -") + static_cast<char>(row.key) : "    ";
  if (row.name == nullptr) {
    if (row.argument != nullptr) text += std::string(" ") + row.argument;
  } else {
    text += HasShortName(row) ? ", --" : "  --";
    text += row.name;
    if (row.argument != nullptr) text += std::string("=") + row.argument;
  }
  text.resize(text.size() < kHelpColumn ? kHelpColumn : text.size() + 2, ' ');
  return text;
}

// getopt_long's option array for `rows`, ended by the null entry it needs.
std::vector<option> LongOptions(std::span<const GnuOption> rows) {
  std::vector<option> options;
  for (const GnuOption& row : rows) {
    if (row.name != nullptr) options.push_back({row.name, row.hasArgument, nullptr, row.key});
  }
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// getopt_long's short options for `rows`.
std::string ShortOptions(std::span<const GnuOption> rows) {
  std::string options = ":";
  for (const GnuOption& row : rows) {
    if (!HasShortName(row)) continue;
    options += static_cast<char>(row.key);
    if (row.hasArgument == required_argument) options += ':';
  }
  return options;
}

}  // namespace

OptionReader::OptionReader(std::span<const GnuOption> rows)
    : longOptions(LongOptions(rows)), shortOptions(ShortOptions(rows)) {
  opterr = 0;  // the messages are the program's
  optind = 1;
}

int OptionReader::Next(int argc, char** argv) const {
  return getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
}

std::string OptionHelp(std::span<const GnuOption> rows) {
  std::string text;
  for (const GnuOption& row : rows) {
    text += OptionColumn(row);
    for (const char* c = row.help; *c != '\0'; ++c) {
      text += *c;
      if (*c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

std::string OptionError(int key, char** argv) {
  // getopt_long has moved optind past the word that held the option.
  const std::string word = argv[optind - 1];
  if (key == ':') return "option '" + word + "' needs an argument";
  if (word.starts_with("--")) {
    // A known long option, then, that was given "=VALUE".
    if (optopt != 0) return "option '" + word + "' takes no argument";
    return "unknown option '" + word + "'";
  }
  return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
}

}  // namespace vetrasc
