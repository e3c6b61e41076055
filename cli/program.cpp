// The program entry: checks the options, names the output and compiles.
#include "cli/program.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "cli/compile_file.h"
#include "cli/console.h"
#include "cli/option_table.h"
#include "vocabulary/ascii.h"

namespace vetrasc::cli {
namespace {

constexpr int kExitCompiled = 0;
constexpr int kExitFailed = 1;

constexpr char kOptionPrefix = '/';
constexpr char kFileOption[] = "file";
constexpr char kOutOption[] = "out";
constexpr char kHelpOption[] = "help";
constexpr char kOutputExtension[] = ".kvb";

bool IsKnownOption(const char* name) {
  return EqualsIgnoreCase(name, kFileOption) || EqualsIgnoreCase(name, kOutOption) ||
         EqualsIgnoreCase(name, kHelpOption);
}

// Prints the first option error, if any; true when the options can be used.
bool CheckOptions(const OptionTable& options) {
  if (options.Has(kHelpOption)) {
    PrintUsage("");
    return false;
  }
  for (uint32_t i = 0; i < options.Count(); ++i) {
    if (!IsKnownOption(options.OptionName(i))) {
      PrintUsage("");
      PrintLine({"Unknown option: ", options.OptionName(i)});
      return false;
    }
  }
  if (options.ValueCount(kFileOption) == 0) {
    PrintUsage("A file name must be specified for compiling");
    return false;
  }
  if (options.Has(kOutOption) && options.ValueCount(kOutOption) == 0) {
    PrintUsage("A file name must be specified for output");
    return false;
  }
  return true;
}

// The part of the script name the output name keeps: up to its extension, that
// is the last "." after every "\" and "/", or all of it when it has none.
size_t StemLength(std::string_view name) {
  const size_t last = name.find_last_of(".\\/");
  return last != std::string_view::npos && name[last] == '.' ? last : name.size();
}

// The script name with its extension replaced by ".kvb"; null after a message
// when the block for it cannot be allocated.
std::unique_ptr<char[]> DeriveOutputName(const char* inputName) {
  const size_t stem = StemLength(inputName);
  std::unique_ptr<char[]> name(new (std::nothrow) char[stem + sizeof kOutputExtension]);
  if (!name) {
    PrintLine({"Error: Unable to allocate memory for the output file name"});
    return name;
  }
  std::memcpy(name.get(), inputName, stem);
  std::memcpy(name.get() + stem, kOutputExtension, sizeof kOutputExtension);
  return name;
}

}  // namespace

int RunProgram(int argc, const char* const* argv) {
  OptionTable options;
  // The result is not examined: what was recorded before a limit stopped the
  // parse is used, and an empty table ends in the missing file name message.
  const uint32_t wordCount = argc > 1 ? static_cast<uint32_t>(argc - 1) : 0;
  options.Build(wordCount, wordCount > 0 ? argv + 1 : nullptr, kOptionPrefix);
  // Further words after the file name, the output name and /help are ignored.
  options.Limit(kFileOption, 1);
  options.Limit(kOutOption, 1);
  options.Limit(kHelpOption, 0);
  if (!CheckOptions(options)) return kExitFailed;
  const char* inputName = options.Value(kFileOption, 0);
  const char* outputName = options.Value(kOutOption, 0);
  std::unique_ptr<char[]> derivedName;
  if (outputName == nullptr) {
    derivedName = DeriveOutputName(inputName);
    if (!derivedName) return kExitFailed;
    outputName = derivedName.get();
  }
  return CompileFile(inputName, outputName) ? kExitCompiled : kExitFailed;
}

void PrintUsage(const char* message) {
  PrintLine({"Vetrasc /file <file to compile> [/out <name of output file>] [/help]"});
  PrintLine({});
  PrintLine({message});
}

}  // namespace vetrasc::cli
