// The command line of vetrasc-run.
#ifndef VETRASC_RUN_OPTIONS_H_
#define VETRASC_RUN_OPTIONS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vetrasc::run {

/// A --param NAME=VALUE, resolved against the file's names once it is loaded.
struct NamedValue {
  std::string name;
  float value = 0;
};

struct RunOptions {
  bool compile = false;  // FILE is a script
  float time = 0;
  float elapsed = 0;
  std::vector<NamedValue> params;
  std::array<float, 3> levelOffset{};
  std::vector<std::array<float, 3>> vertices;  // --input, z 0 unless given
  std::optional<uint64_t> frames;
  float step = 1;
  bool trace = false;
  bool json = false;
  std::string image;  // --image: the preview picture's file instead of the printed results
  size_t size = 256;  // its side in pixels
  std::string file;
};

/// How the command line asks the program to go on.
enum class RunnerRequest { Run, Help, Version, UsageError };

/// Parses the arguments with getopt_long; options and the file may come in
/// any order, and "--" ends the options. A usage error sets `error`.
RunnerRequest ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);

/// The text -h and --help print.
std::string RunUsageText();

}  // namespace vetrasc::run

#endif  // VETRASC_RUN_OPTIONS_H_
