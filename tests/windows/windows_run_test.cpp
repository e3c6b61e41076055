// vetrasc-run.exe against the Linux vetrasc-run: the same evaluations, bit for
// bit (numbers print as their shortest text, which tells every float apart),
// of the examples at several times and parameter values and of every corpus
// script at several times, with input vectors of each output form.
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/corpus_scripts.h"
#include "tests/support/file_contents.h"
#include "tests/windows/side_by_side.h"

namespace vetrasc {
namespace {

constexpr char kLinuxRun[] = "VETRASC_LINUX_RUN";
constexpr char kWindowsRun[] = "VETRASC_WINDOWS_RUN";

// Frames at -1, 1.5, 4, ... 12345 and far out, where the trigonometric
// reduction works hardest; vertices in each output form's use.
const std::vector<std::string> kFrames = {"--frames", "5",      "--time",         "-1",
                                          "--step",   "3086.5", "--input",        "0.5,0.5",
                                          "--input",  "1,-2,3", "--level-offset", "1,-2,0.5"};

CompanionCase ScriptCase(const std::filesystem::path& path, std::vector<std::string> options) {
  std::string name = path.stem().string();
  std::vector<std::string> args = {"-c", path.filename().string()};
  args.insert(args.end(), options.begin(), options.end());
  return {name, Before::Files{{path.filename().string(), FileContents(path).value_or("")}}, args,
          "", false};
}

std::vector<CompanionCase> Cases() {
  const std::filesystem::path examples(VETRASC_EXAMPLES_DIR);
  std::vector<CompanionCase> cases;
  std::vector<std::string> rotate = kFrames;
  rotate.insert(rotate.end(), {"--param", "Speed=37.5"});
  cases.push_back(ScriptCase(examples / "rotate.txt", rotate));
  std::vector<std::string> water = kFrames;
  water.insert(water.end(), {"--param", "ScrollU=0.25", "--param", "Sway=-1e30"});
  cases.push_back(ScriptCase(examples / "water.txt", water));
  std::vector<std::string> projector = kFrames;
  projector.insert(projector.end(),
                   {"--param", "Size=3", "--param", "Pulse=0.5", "--elapsed", "2"});
  cases.push_back(ScriptCase(examples / "projector.txt", projector));
  cases.back().name = "projector";
  std::vector<std::string> traced = {"--trace", "--json", "--time", "2", "--param", "Speed=90"};
  cases.push_back(ScriptCase(examples / "rotate.txt", traced));
  cases.back().name = "rotate_trace_json";
  cases.back().data = true;
  for (const auto& path : CorpusScripts()) {
    if (path.stem().string().rfind("valid_", 0) == 0) cases.push_back(ScriptCase(path, kFrames));
  }
  cases.push_back({"Usage", {}, {"--param", "x", "a.kvb"}, "", false});
  return cases;
}

class RunSameAsLinuxTest : public testing::TestWithParam<CompanionCase> {};

TEST_P(RunSameAsLinuxTest, SameEvaluations) {
  ExpectSameAsLinux(kLinuxRun, kWindowsRun, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunSameAsLinuxTest, testing::ValuesIn(Cases()), CaseName());

}  // namespace
}  // namespace vetrasc
