// The command line of vetrasc-run: one table gives getopt_long its options
// and the help text its lines.
#include "run/options.h"

#include <charconv>
#include <string_view>

#include "common/command_line.h"
#include "runtime/preview_renderer.h"

namespace vetrasc::run {
namespace {

// Keys for options that have no short letter. ApplyOption switches on them along with 'c', and
// ParseRunOptions tests for 'h' before that, so their values must differ from both letters.
enum LongOnlyKey {
  kTimeKey = kFirstLongOnlyKey,
  kElapsedKey,
  kParamKey,
  kLevelOffsetKey,
  kInputKey,
  kFramesKey,
  kStepKey,
  kTraceKey,
  kJsonKey,
  kImageKey,
  kSizeKey,
  kVersionKey,
};

// Each row holds the long name, whether an argument follows, the key, the argument's name in the
// help and the help text. A new row needs a case in ApplyOption, or its key ends as a usage error.
// Without VETRASC_RUN_PNG, --image has no row and options.image stays empty.
constexpr GnuOption kOptionRows[] = {
    {"compile", no_argument, 'c', nullptr, "FILE is a script: compile it first"},
    {"time", required_argument, kTimeKey, "T", "the value of Time (0 unless given)"},
    {"elapsed", required_argument, kElapsedKey, "E", "the value of Elapsed (0 unless given)"},
    {"param", required_argument, kParamKey, "NAME=VALUE",
     "the value of parameter NAME (0 unless given)"},
    {"level-offset", required_argument, kLevelOffsetKey, "X,Y,Z",
     "the values of LevelOffsetX, Y and Z"},
    {"input", required_argument, kInputKey, "X,Y[,Z]",
     "also print the output coordinates of this input\n"
     "vector (z is 0 unless given); may be repeated"},
    {"frames", required_argument, kFramesKey, "N",
     "print N frames, one line each: the time, the 16\n"
     "matrix values and each input's coordinates"},
    {"step", required_argument, kStepKey, "S", "the time from one frame to the next (1)"},
    {"trace", no_argument, kTraceKey, nullptr,
     "print each instruction with its operands' values\nand its result"},
    {"json", no_argument, kJsonKey, nullptr, "print one JSON document"},
#if VETRASC_RUN_PNG
    {"image", required_argument, kImageKey, "FILE",
     "write the preview of the script's matrix, as the\n"
     "playground draws it, to FILE as PNG; print nothing"},
    {"size", required_argument, kSizeKey, "N", "the preview's side in pixels (256)"},
#endif
    {"help", no_argument, 'h', nullptr, "print this help and exit"},
    {"version", no_argument, kVersionKey, nullptr, "print the version and exit"},
};

// A float in C's notation ("-1.5", "2e-3", "inf", "nan"), the whole text.
bool ParseFloat(std::string_view text, float& value) {
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and takes neither leading spaces nor a plus sign. "1.5x" stops
  // at the x, short of the end, and "1e99" gives an out-of-range status, so both are refused.
  const auto [stop, status] = std::from_chars(text.data(), end, value);
  return status == std::errc() && stop == end && !text.empty();
}

// Two or three floats separated by commas; `count` is how many there were.
bool ParseFloats(std::string_view text, std::array<float, 3>& values, size_t& count) {
  count = 0;
  // Each pass parses up to the next comma; a piece with no comma after it ends the list. "1,2"
  // parses 1, drops "1,", parses 2 and returns true with count 2. "1,2,3,4" fills all three places
  // with a comma still following, so the loop ends and the parse fails. "1" alone returns true
  // with count 1, which is why callers check the count.
  while (count < values.size()) {
    const size_t comma = text.find(',');
    if (!ParseFloat(text.substr(0, comma), values[count++])) return false;
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
  return false;
}

// Gives false in every case, so that a setter can fill `error` and fail in one return statement.
bool Invalid(const char* option, std::string_view argument, const char* expected,
             std::string& error) {
  error =
      "invalid " + std::string(option) + " '" + std::string(argument) + "': expected " + expected;
  return false;
}

bool SetParam(std::string_view argument, RunOptions& options, std::string& error) {
  const size_t equals = argument.find('=');
  NamedValue param;
  // The npos test has to come before substr: npos + 1 wraps to 0, so an argument without '=' would
  // be parsed whole as the value. The first '=' splits, so "A=B=1" fails on the value "B=1".
  if (equals == 0 || equals == std::string_view::npos ||
      !ParseFloat(argument.substr(equals + 1), param.value)) {
    return Invalid("--param", argument, "NAME=VALUE", error);
  }
  param.name = argument.substr(0, equals);
  options.params.push_back(param);
  return true;
}

bool SetLevelOffset(std::string_view argument, RunOptions& options, std::string& error) {
  size_t count = 0;
  if (!ParseFloats(argument, options.levelOffset, count) || count != 3) {
    return Invalid("--level-offset", argument, "X,Y,Z", error);
  }
  return true;
}

bool AddInput(std::string_view argument, RunOptions& options, std::string& error) {
  // Starts at zero, so "1,2" gives {1, 2, 0}.
  std::array<float, 3> vertex{};
  size_t count = 0;
  if (!ParseFloats(argument, vertex, count) || count < 2) {
    return Invalid("--input", argument, "X,Y or X,Y,Z", error);
  }
  options.vertices.push_back(vertex);
  return true;
}

bool SetFrames(std::string_view argument, RunOptions& options, std::string& error) {
  uint64_t frames = 0;
  const char* end = argument.data() + argument.size();
  const auto [stop, status] = std::from_chars(argument.data(), end, frames);
  // An unsigned parse refuses "-1", and a count beyond 64 bits gives an error status. 0 is
  // accepted and still selects frame mode, unlike an unset `frames`.
  if (status != std::errc() || stop != end || argument.empty()) {
    return Invalid("--frames", argument, "a count", error);
  }
  options.frames = frames;
  return true;
}

bool SetSize(std::string_view argument, RunOptions& options, std::string& error) {
  size_t size = 0;
  const char* end = argument.data() + argument.size();
  const auto [stop, status] = std::from_chars(argument.data(), end, size);
  // The upper bound also limits the size × size picture that WriteImage allocates. The message
  // spells the limit out, so it must change along with kMaxPreviewSize.
  if (status != std::errc() || stop != end || size == 0 || size > kMaxPreviewSize) {
    return Invalid("--size", argument, "a side from 1 to 4096", error);
  }
  options.size = size;
  return true;
}

bool SetNumber(const char* option, std::string_view argument, float& value, std::string& error) {
  if (ParseFloat(argument, value)) return true;
  return Invalid(option, argument, "a number", error);
}

// Applies one option; false for a usage error.
bool ApplyOption(int key, char** argv, RunOptions& options, std::string& error) {
  switch (key) {
    case 'c':
      options.compile = true;
      return true;
    case kTimeKey:
      return SetNumber("--time", optarg, options.time, error);
    case kElapsedKey:
      return SetNumber("--elapsed", optarg, options.elapsed, error);
    case kParamKey:
      return SetParam(optarg, options, error);
    case kLevelOffsetKey:
      return SetLevelOffset(optarg, options, error);
    case kInputKey:
      return AddInput(optarg, options, error);
    case kFramesKey:
      return SetFrames(optarg, options, error);
    case kStepKey:
      return SetNumber("--step", optarg, options.step, error);
    case kTraceKey:
      options.trace = true;
      return true;
    case kJsonKey:
      options.json = true;
      return true;
    case kImageKey:
      options.image = optarg;
      return true;
    case kSizeKey:
      return SetSize(optarg, options, error);
    default:
      error = OptionError(key, argv);
      return false;
  }
}

// What the options cannot mean together, and the one file.
bool CheckCombination(int argc, char** argv, RunOptions& options, bool stepGiven, bool sizeGiven,
                      std::string& error) {
  // Told by a flag, because "--step 1" leaves the same value as the default.
  if (stepGiven && !options.frames) {
    error = "--step needs --frames";
    return false;
  }
  if (sizeGiven && options.image.empty()) {
    error = "--size needs --image";
    return false;
  }
  // WriteImage runs in place of the printed evaluation, so options that shape printed results
  // would do nothing. Those that set inputs, and --compile, still apply.
  if (!options.image.empty() &&
      (options.frames || options.trace || options.json || !options.vertices.empty())) {
    error = "--image cannot be combined with --frames, --trace, --json or --input";
    return false;
  }
  // Runner::Frames evaluates without recording steps, so there would be no trace to print.
  if (options.trace && options.frames) {
    error = "--trace and --frames cannot be combined";
    return false;
  }
  // optind marks the first word that is no option, and only once ParseRunOptions has read all the
  // options. With "vetrasc-run --json a b", argc is 4 and optind 2, so two files are left and the
  // message names argv[3], "b".
  if (optind == argc) {
    error = "no file given";
    return false;
  }
  if (argc - optind > 1) {
    error = "one file only, not also '" + std::string(argv[optind + 1]) + "'";
    return false;
  }
  options.file = argv[optind];
  return true;
}

}  // namespace

RunnerRequest ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error) {
  const OptionReader reader(kOptionRows);
  bool stepGiven = false;
  bool sizeGiven = false;
  for (int key; (key = reader.Next(argc, argv)) != -1;) {
    // Help and version end the parse at once: a mistake after them goes unnoticed, one before them
    // is reported first. Conflicts and the file wait until the loop ends, since options come in
    // any order.
    if (key == 'h') return RunnerRequest::Help;
    if (key == kVersionKey) return RunnerRequest::Version;
    stepGiven = stepGiven || key == kStepKey;
    sizeGiven = sizeGiven || key == kSizeKey;
    if (!ApplyOption(key, argv, options, error)) return RunnerRequest::UsageError;
  }
  return CheckCombination(argc, argv, options, stepGiven, sizeGiven, error)
             ? RunnerRequest::Run
             : RunnerRequest::UsageError;
}

std::string RunUsageText() {
  std::string text =
      "Usage: vetrasc-run [OPTION]... FILE\n"
      "Evaluate a compiled Vetrasc script file and print its matrix, row by row.\n"
      "A FILE of \"-\" is standard input. Numbers print as the shortest text that\n"
      "reads back to the same float.\n"
      "\n";
  return text + OptionHelp(kOptionRows) +
#if !VETRASC_RUN_PNG
         "\n"
         "--image, which writes a preview picture, is left out of this build: it\n"
         "needs libpng.\n"
#endif
         "\n"
         "Exit status: 0 on success, 1 when FILE is invalid or unreadable or the\n"
         "script has errors, 2 for a usage error.\n";
}

}  // namespace vetrasc::run
