// Black-box tests of the options and the output name.
#include <sys/stat.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/golden_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"

namespace vetrasc::cli {
namespace {

const char kUsage[] = "Vetrasc /file <file to compile> [/out <name of output file>] [/help]";

// One command line that must end without compiling. `out` is the whole standard output, compared
// exactly, so blank lines count.
struct OptionErrorCase {
  std::string name;
  std::vector<std::string> args;
  std::string out;
};

// Names the case in test output.
void PrintTo(const OptionErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class OptionErrorTest : public testing::TestWithParam<OptionErrorCase> {};

TEST_P(OptionErrorTest, PrintsUsageAndCreatesNothing) {
  ScopedTempDir dir;
  // A script that would compile, so that any run that got past the options shows.
  dir.WriteFile("a.txt", kSpeedScript);
  const RunResult result = RunVetrasc(dir.Path(), GetParam().args);
  // Help ends with status 1 as well, just like a real option error.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, GetParam().out);
  // A run that compiled would add a second name, such as a.kvb or b.bin, to this list.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"a.txt"});
}

// The cases fix which finding wins: /help beats an unknown option, and an unknown option beats a
// missing file name. A word starting with a slash is taken as an option, not as a value, so in
// `/file /file a.txt` the first /file stays without a value and the later a.txt does not make up
// for it. Likewise /tmp/y after /out is reported as tmp/y, with just its first slash removed. Help
// and unknown options expect two empty lines after the usage, a missing name one.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionErrorTest,
    testing::ValuesIn(std::vector<OptionErrorCase>{
        {"NoArguments", {}, Lines({kUsage, "", "A file name must be specified for compiling"})},
        {"Help", {"/help"}, Lines({kUsage, "", ""})},
        {"HelpWithValidOptions", {"/file", "a.txt", "/help"}, Lines({kUsage, "", ""})},
        {"HelpBeforeUnknownOption", {"/zap", "/HELP", "x"}, Lines({kUsage, "", ""})},
        {"UnknownOption",
         {"/file", "a.txt", "/zap"},
         Lines({kUsage, "", "", "Unknown option: zap"})},
        {"FirstUnknownOptionAsTyped",
         {"/file", "a.txt", "/ZAP", "/qq"},
         Lines({kUsage, "", "", "Unknown option: ZAP"})},
        {"LonePrefix", {"/file", "a.txt", "/"}, Lines({kUsage, "", "", "Unknown option: "})},
        {"UnknownBeforeMissingFile", {"/zap"}, Lines({kUsage, "", "", "Unknown option: zap"})},
        {"AbsolutePathIsAnOption",
         {"/file", "a.txt", "/out", "/tmp/y"},
         Lines({kUsage, "", "", "Unknown option: tmp/y"})},
        {"FileWithoutValue",
         {"/file"},
         Lines({kUsage, "", "A file name must be specified for compiling"})},
        {"FirstFileWithoutValue",
         {"/file", "/file", "a.txt"},
         Lines({kUsage, "", "A file name must be specified for compiling"})},
        {"BlankFileValue",
         {"/file", " \t"},
         Lines({kUsage, "", "A file name must be specified for compiling"})},
        {"OnlyOut",
         {"/out", "b.bin"},
         Lines({kUsage, "", "A file name must be specified for compiling"})},
        {"OutWithoutValue",
         {"/file", "a.txt", "/out"},
         Lines({kUsage, "", "A file name must be specified for output"})},
        {"FirstOutWithoutValue",
         {"/out", "/file", "a.txt", "/out", "b.bin"},
         Lines({kUsage, "", "A file name must be specified for output"})},
    }),
    CaseName());

struct OutputNameCase {
  std::string name;
  std::string script;  // where the valid script is written
  std::vector<std::string> args;
  std::string output;  // the compiled file expected
};

// Names the case in test output.
void PrintTo(const OutputNameCase& c, std::ostream* os) {
  *os << c.name;
}

class OutputNameTest : public testing::TestWithParam<OutputNameCase> {};

TEST_P(OutputNameTest, WritesTheNamedFile) {
  ScopedTempDir dir;
  const std::string& script = GetParam().script;
  if (script.find('/') != std::string::npos) {
    // mkdir makes a single level, so a script may sit at most one folder deep: old.maps/sky needs
    // old.maps first, or the script could not be created.
    ASSERT_EQ(mkdir(dir.Join(script.substr(0, script.rfind('/'))).c_str(), 0755), 0);
  }
  dir.WriteFile(script, kSpeedScript);
  const RunResult result = RunVetrasc(dir.Path(), GetParam().args);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({script + " successfully compiled."}));
  EXPECT_EQ(dir.ReadFile(GetParam().output), kSpeedScriptContents);
  // When the script already ends in .kvb the output takes its place, so the old text is gone and
  // cannot be compared.
  if (GetParam().output != script) {
    EXPECT_EQ(dir.ReadFile(script), kSpeedScript);
  }
  // A set merges the two names when they are equal, and holds them in the sorted order that List
  // returns.
  std::set<std::string> expected = {script, GetParam().output};
  // List reports folders too: for old.maps/sky it gives old.maps, old.maps/sky and
  // old.maps/sky.kvb.
  if (script.find('/') != std::string::npos) expected.insert(script.substr(0, script.rfind('/')));
  EXPECT_EQ(dir.List(), std::vector<std::string>(expected.begin(), expected.end()));
}

// Without /out, the text from the last dot on is replaced by .kvb, provided that dot comes after
// the last slash or backslash; otherwise .kvb is appended. So a.b.c gives a.b.kvb, while the dot
// in maps.old\sky belongs to the folder part and stays.
INSTANTIATE_TEST_SUITE_P(
    Derived, OutputNameTest,
    testing::ValuesIn(std::vector<OutputNameCase>{
        {"ReplacesExtension", "water.txt", {"/file", "water.txt"}, "water.kvb"},
        {"ReplacesLastExtensionOnly", "a.b.c", {"/file", "a.b.c"}, "a.b.kvb"},
        {"ReplacesLoneDot", "name.", {"/file", "name."}, "name.kvb"},
        {"ReplacesWholeDotName", ".x", {"/file", ".x"}, ".kvb"},
        {"AppendsAfterBackslash", "maps.old\\sky", {"/file", "maps.old\\sky"}, "maps.old\\sky.kvb"},
        {"AppendsAfterSlash", "old.maps/sky", {"/file", "old.maps/sky"}, "old.maps/sky.kvb"},
        {"AppendsWithoutExtension", "sky", {"/file", "sky"}, "sky.kvb"},
        {"KeepsKvbExtension", "s.kvb", {"/file", "s.kvb"}, "s.kvb"},
        {"IgnoresFurtherFiles", "a.txt", {"/file", "a.txt", "b.txt"}, "a.kvb"},
    }),
    CaseName());

// A name given with /out is used as typed, without .kvb added, and just the first word after the
// option counts.
INSTANTIATE_TEST_SUITE_P(
    Given, OutputNameTest,
    testing::ValuesIn(std::vector<OutputNameCase>{
        {"AnyCase", "a.txt", {"/File", "a.txt", "/OUT", "b.bin"}, "b.bin"},
        {"NoExtensionAdded", "a.txt", {"/file", "a.txt", "/out", "result"}, "result"},
        {"IgnoresFurtherOutputs", "a.txt", {"/file", "a.txt", "/out", "b.bin", "c.bin"}, "b.bin"},
        {"OptionsInAnyOrder", "a.txt", {"/out", "b.bin", "/file", "a.txt"}, "b.bin"},
    }),
    CaseName());

TEST(ProgramTest, IgnoresLooseWordsAndExtraFiles) {
  ScopedTempDir dir;
  dir.WriteFile("b.txt", kSpeedScript);
  // Only b.txt exists, so an attempt to compile a.txt or c.txt instead could not end in this
  // output.
  const RunResult result = RunVetrasc(dir.Path(), {"a.txt", "/file", "b.txt", "c.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({"b.txt successfully compiled."}));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"b.kvb", "b.txt"}));
}

TEST(ProgramTest, HasNoLengthLimit) {
  ScopedTempDir dir;
  // Three folders of 100 characters put every name well past 260 characters.
  std::string path;
  // `path` keeps its trailing slash and grows by 101 characters a turn, so each mkdir adds one
  // level inside the last. After three turns it has 303 characters, and script.txt makes 313.
  for (char c : {'d', 'e', 'f'}) {
    path += std::string(100, c) + "/";
    ASSERT_EQ(mkdir(dir.Join(path).c_str(), 0755), 0);
  }
  dir.WriteFile(path + "script.txt", kSpeedScript);
  const RunResult result = RunVetrasc(dir.Path(), {"/file", path + "script.txt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Lines({path + "script.txt successfully compiled."}));
  EXPECT_EQ(dir.ReadFile(path + "script.kvb"), kSpeedScriptContents);
}

}  // namespace
}  // namespace vetrasc::cli
