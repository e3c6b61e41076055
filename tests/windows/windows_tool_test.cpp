// The Windows tool against the Linux one: both run on the same files with the
// same arguments, vetrasc.exe under Wine, and must print the same messages
// (with CR LF line ends on Windows), end with the same status and leave the
// same files with the same bytes. Where Windows differs by nature (drive
// paths, its file-name rules), the Windows result is checked on its own.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/case_name.h"
#include "tests/support/file_contents.h"
#include "tests/support/golden_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"
#include "tests/windows/side_by_side.h"

namespace vetrasc {
namespace {

const std::string kCompiledSpeed(kSpeedScriptFile.begin(), kSpeedScriptFile.end());
constexpr char kCtrlZ = '\x1A';
constexpr char kLinuxTool[] = "VETRASC_LINUX_TOOL";
constexpr char kWindowsTool[] = "VETRASC_WINDOWS_TOOL";

std::string ReadExample(const std::string& name) {
  return FileContents(std::string(VETRASC_EXAMPLES_DIR) + "/" + name).value_or("");
}

struct SameCase {
  std::string name;
  Before before;
  std::vector<std::string> args;
};

// Names the case in test output.
void PrintTo(const SameCase& c, std::ostream* os) {
  *os << c.name;
}

class SameAsLinuxTest : public testing::TestWithParam<SameCase> {};

TEST_P(SameAsLinuxTest, MessagesStatusAndFiles) {
  const Outcome linux = RunLinux(kLinuxTool, GetParam().before, GetParam().args);
  const Outcome windows = RunWindows(kWindowsTool, GetParam().before, GetParam().args);
  EXPECT_EQ(windows.status, linux.status);
  EXPECT_EQ(windows.out, WithCrLf(linux.out)) << "Linux printed:\n" << linux.out;
  EXPECT_EQ(windows.files, linux.files);
}

// The speed script with a Ctrl-Z byte in its first statement, which text mode
// on Windows took for the end of the file.
std::string WithCtrlZInBody() {
  std::string text = kSpeedScript;
  text.insert(text.find("Time"), 1, kCtrlZ);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SameAsLinuxTest,
    testing::ValuesIn(std::vector<SameCase>{
        {"Water", {{{"water.txt", ReadExample("water.txt")}}}, {"/file", "water.txt"}},
        {"Rotate", {{{"rotate.txt", ReadExample("rotate.txt")}}}, {"/file", "rotate.txt"}},
        {"Projector",
         {{{"projector.txt", ReadExample("projector.txt")}}},
         {"/file", "projector.txt"}},
        {"CrLf", {{{"crlf.txt", WithCrLf(kSpeedScript)}}}, {"/file", "crlf.txt"}},
        {"CrLfWithErrors",
         {{{"bad.txt", "UserParams a;\r\nInput TexCoord2;\r\n"}}},
         {"/file", "bad.txt"}},
        {"CtrlZInBody", {{{"z.txt", WithCtrlZInBody()}}}, {"/file", "z.txt"}},
        {"CtrlZInComment",
         {{{"z.txt", std::string("# ") + kCtrlZ + "\n" + kSpeedScript}}},
         {"/file", "z.txt"}},
        {"Empty", {{{"empty.txt", ""}}}, {"/file", "empty.txt"}},
        {"Missing", {}, {"/file", "missing.txt"}},
        {"FailedCompileKeepsOldOutput",
         {{{"bad.txt", "UserParams a;\nInput TexCoord2;\n"}, {"bad.kvb", "old"}}},
         {"/file", "bad.txt"}},
        {"ReplacesOldOutput",
         {{{"a.txt", kSpeedScript}, {"a.kvb", std::string(100, 'x')}}},
         {"/file", "a.txt"}},
        {"SameAsOutput", {{{"s.txt", kSpeedScript}}}, {"/file", "s.txt", "/out", "s.txt"}},
    }),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Names, SameAsLinuxTest,
    testing::ValuesIn(std::vector<SameCase>{
        {"Umlaut", {{{"Müll.txt", kSpeedScript}}}, {"/file", "Müll.txt"}},
        {"Chinese", {{{"天空.txt", kSpeedScript}}}, {"/file", "天空.txt", "/out", "天空.bin"}},
        {"MissingChinese", {}, {"/file", "天空.txt"}},
        // The tool takes its one name as typed: no wildcards on either system.
        {"WildcardIsAName", {{{"a.txt", kSpeedScript}}}, {"/file", "*.txt"}},
        {"OutputInAFolderWithADot",
         {{{"a.txt", kSpeedScript}}, {"maps.old"}},
         {"/file", "a.txt", "/out", "maps.old/a.kvb"}},
    }),
    CaseName());

// Windows has no /dev/full; the outputs that cannot be written here are a
// missing folder and a folder.
INSTANTIATE_TEST_SUITE_P(
    Unwritable, SameAsLinuxTest,
    testing::ValuesIn(std::vector<SameCase>{
        {"MissingFolder", {{{"a.txt", kSpeedScript}}}, {"/file", "a.txt", "/out", "no/a.kvb"}},
        {"Folder", {{{"a.txt", kSpeedScript}}, {"a.kvb"}}, {"/file", "a.txt"}},
    }),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Options, SameAsLinuxTest,
    testing::ValuesIn(std::vector<SameCase>{
        {"NoArguments", {}, {}},
        {"Help", {}, {"/help"}},
        {"UnknownOption", {{{"a.txt", kSpeedScript}}}, {"/file", "a.txt", "/ZAP", "/qq"}},
        {"OutWithoutName", {{{"a.txt", kSpeedScript}}}, {"/file", "a.txt", "/out"}},
        {"SpacesSplitAnArgument", {{{"a.txt", kSpeedScript}}}, {"/file a.txt /out b.bin"}},
    }),
    CaseName());

// Every script of the fuzzing corpus: each diagnostic the compiler has, the
// limits, and every input a fuzzer ever failed on.
TEST(SameAsLinuxCorpusTest, EveryCorpusScript) {
  for (const auto& entry : std::filesystem::directory_iterator(VETRASC_FUZZ_CORPUS)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const Before before(Before::Files{{"script.txt", FileContents(entry.path()).value_or("")}});
    const Outcome linux = RunLinux(kLinuxTool, before, {"/file", "script.txt"});
    const Outcome windows = RunWindows(kWindowsTool, before, {"/file", "script.txt"});
    EXPECT_EQ(windows.status, linux.status);
    EXPECT_EQ(windows.out, WithCrLf(linux.out));
    EXPECT_EQ(windows.files, linux.files);
  }
}

// The Wine path of a directory: Wine maps the drive Z: to /.
std::string DrivePath(const ScopedTempDir& dir, const std::string& name) {
  std::string path = std::string("Z:").append(dir.Join(name));
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

TEST(WindowsToolTest, DrivePathIsAValueAndNamesTheOutputBesideIt) {
  // On Linux the same words start with "/" and are options; here they are
  // the names of files, as a Windows user types them.
  ScopedTempDir dir;
  dir.WriteFile("a.txt", kSpeedScript);
  const std::string script = DrivePath(dir, "a.txt");
  RunRequest request;
  request.program = Setting("VETRASC_WINE");
  request.args = {Setting(kWindowsTool), "/file", script};
  request.allowedStatuses = {0, 1};
  request.allowStderr = false;
  const RunResult result = RunProgram(request);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, WithCrLf(Lines({script + " successfully compiled."})));
  EXPECT_EQ(dir.ReadFile("a.kvb"), kCompiledSpeed);
}

struct WindowsCase {
  std::string name;
  Before before;
  std::vector<std::string> args;
  std::string out;                                         // with LF line ends
  std::vector<std::pair<std::string, std::string>> files;  // after the run
};

// Names the case in test output.
void PrintTo(const WindowsCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowsFileNameTest : public testing::TestWithParam<WindowsCase> {};

// Windows file names ignore case, drop trailing dots and take "\" between
// folders, so names that find nothing on Linux find a file here; the output
// name is derived from the name as typed, and the file system then applies
// the same rules to it.
TEST_P(WindowsFileNameTest, FollowTheSystemsRules) {
  const Outcome windows = RunWindows(kWindowsTool, GetParam().before, GetParam().args);
  EXPECT_EQ(windows.status, 0);
  EXPECT_EQ(windows.out, WithCrLf(GetParam().out));
  EXPECT_EQ(windows.files, GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsFileNameTest,
    testing::ValuesIn(std::vector<WindowsCase>{
        {"CaseIgnored",
         Before::Files{{"a.txt", kSpeedScript}},
         {"/file", "A.TXT"},
         Lines({"A.TXT successfully compiled."}),
         {{"A.kvb", kCompiledSpeed}, {"a.txt", kSpeedScript}}},
        {"TrailingDotDropped",
         Before::Files{{"a.txt", kSpeedScript}},
         {"/file", "a.txt."},
         Lines({"a.txt. successfully compiled."}),
         {{"a.txt", kSpeedScript}, {"a.txt.kvb", kCompiledSpeed}}},
        {"BackslashSeparatesFolders",
         {{{"maps.old/sky", kSpeedScript}}, {"maps.old"}},
         {"/file", "maps.old\\sky"},
         Lines({"maps.old\\sky successfully compiled."}),
         {{"maps.old", "(a folder)"},
          {"maps.old/sky", kSpeedScript},
          {"maps.old/sky.kvb", kCompiledSpeed}}},
    }),
    CaseName());

}  // namespace
}  // namespace vetrasc
