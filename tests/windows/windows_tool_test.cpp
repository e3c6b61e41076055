// The Windows tool against the Linux one: both run on the same files with the
// same arguments, vetrasc.exe under Wine, and must print the same messages
// (with CR LF line ends on Windows), end with the same status and leave the
// same files with the same bytes. Where Windows differs by nature (drive
// paths, its file-name rules), the Windows result is checked on its own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/golden_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"

namespace vetrasc {
namespace {

// Set by the Windows build's CTest, which knows where both tools are.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') ADD_FAILURE() << name << " is not set";
  return value != nullptr ? value : "";
}

// Keeps one Wine session for all the runs. A run that starts a session also
// starts Wine's background services, which inherit its output pipes and hold
// them for seconds after it exits; started here, they hold /dev/null instead,
// and every run finds them ready. The session ends by itself a few seconds
// after the last run.
class WineSession : public testing::Environment {
 public:
  void SetUp() override {
    // Fails when another test's session is running, which serves as well.
    Quietly("VETRASC_WINESERVER", "-p5");
    if (!Quietly("VETRASC_WINE", "cmd /c exit")) ADD_FAILURE() << "Wine does not start";
  }

 private:
  // Runs the program the setting names with `args`, its streams on /dev/null;
  // true when it exits with status 0.
  static bool Quietly(const char* program, const char* args) {
    std::string command = "'";
    command.append(Setting(program)).append("' ").append(args);
    command.append(" </dev/null >/dev/null 2>&1");
    return std::system(command.c_str()) == 0;
  }
};

const testing::Environment* const kWineSession =
    testing::AddGlobalTestEnvironment(new WineSession);

const std::string kCompiledSpeed(kSpeedScriptFile.begin(), kSpeedScriptFile.end());
constexpr char kCtrlZ = '\x1A';

// What a run left: its status, its output and every file in its directory.
struct Outcome {
  int status = -1;
  std::string out;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
};

// Files and folders to put in the directory before a run.
struct Before {
  using Files = std::vector<std::pair<std::string, std::string>>;  // name, contents
  Before(Files files_ = {}, std::vector<std::string> folders_ = {})
      : files(std::move(files_)), folders(std::move(folders_)) {}

  Files files;
  std::vector<std::string> folders;
};

void Prepare(const ScopedTempDir& dir, const Before& before) {
  for (const std::string& folder : before.folders) {
    std::filesystem::create_directory(std::filesystem::path(dir.Join(folder)));
  }
  for (const auto& [name, contents] : before.files) dir.WriteFile(name, contents);
}

Outcome Collect(const ScopedTempDir& dir, const RunResult& result) {
  Outcome outcome{result.status, result.out, {}};
  for (const std::string& name : dir.List()) {
    outcome.files.emplace_back(name, dir.ReadFile(name).value_or("(a folder)"));
  }
  return outcome;
}

// A run that may end with status 0 or 1 only and print nothing on standard error.
RunRequest Strict(const std::string& program, const std::vector<std::string>& args,
                  const std::string& dir) {
  RunRequest request;
  request.program = program;
  request.args = args;
  request.dir = dir;
  request.allowedStatuses = {0, 1};
  request.allowStderr = false;
  return request;
}

// Runs `program` (with `args` before the tool's own) in a fresh directory.
Outcome Run(const std::string& program, std::vector<std::string> args, const Before& before,
            const std::vector<std::string>& toolArgs) {
  ScopedTempDir dir;
  Prepare(dir, before);
  args.insert(args.end(), toolArgs.begin(), toolArgs.end());
  return Collect(dir, RunProgram(Strict(program, args, dir.Path())));
}

Outcome RunLinux(const Before& before, const std::vector<std::string>& args) {
  return Run(Setting("VETRASC_LINUX_TOOL"), {}, before, args);
}

Outcome RunWindows(const Before& before, const std::vector<std::string>& args) {
  return Run(Setting("VETRASC_WINE"), {Setting("VETRASC_WINDOWS_TOOL")}, before, args);
}

std::string ReadExample(const std::string& name) {
  std::ifstream file(std::string(VETRASC_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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
  const Outcome linux = RunLinux(GetParam().before, GetParam().args);
  const Outcome windows = RunWindows(GetParam().before, GetParam().args);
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
    [](const auto& row) { return row.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Names, SameAsLinuxTest,
    testing::ValuesIn(std::vector<SameCase>{
        {"Umlaut", {{{"Müll.txt", kSpeedScript}}}, {"/file", "Müll.txt"}},
        {"Chinese", {{{"天空.txt", kSpeedScript}}}, {"/file", "天空.txt", "/out", "天空.bin"}},
        {"MissingChinese", {}, {"/file", "天空.txt"}},
        {"SubfolderWithBackslashOnlyInTheName",
         {{{"a.txt", kSpeedScript}}, {"maps.old"}},
         {"/file", "a.txt", "/out", "maps.old/a.kvb"}},
    }),
    [](const auto& row) { return row.param.name; });

// Windows has no /dev/full; the outputs that cannot be written here are a
// missing folder and a folder.
INSTANTIATE_TEST_SUITE_P(
    Unwritable, SameAsLinuxTest,
    testing::ValuesIn(std::vector<SameCase>{
        {"MissingFolder", {{{"a.txt", kSpeedScript}}}, {"/file", "a.txt", "/out", "no/a.kvb"}},
        {"Folder", {{{"a.txt", kSpeedScript}}, {"a.kvb"}}, {"/file", "a.txt"}},
    }),
    [](const auto& row) { return row.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Options, SameAsLinuxTest,
    testing::ValuesIn(std::vector<SameCase>{
        {"NoArguments", {}, {}},
        {"Help", {}, {"/help"}},
        {"UnknownOption", {{{"a.txt", kSpeedScript}}}, {"/file", "a.txt", "/ZAP", "/qq"}},
        {"OutWithoutName", {{{"a.txt", kSpeedScript}}}, {"/file", "a.txt", "/out"}},
        {"SpacesSplitAnArgument", {{{"a.txt", kSpeedScript}}}, {"/file a.txt /out b.bin"}},
    }),
    [](const auto& row) { return row.param.name; });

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
  const RunResult result = RunProgram(
      Strict(Setting("VETRASC_WINE"), {Setting("VETRASC_WINDOWS_TOOL"), "/file", script}, ""));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, WithCrLf(Lines({script + " successfully compiled."})));
  EXPECT_EQ(dir.ReadFile("a.kvb"), kCompiledSpeed);
}

struct WindowsCase {
  std::string name;
  std::vector<std::string> args;
  std::string out;                                         // with LF line ends
  std::vector<std::pair<std::string, std::string>> files;  // after the run
};

// Names the case in test output.
void PrintTo(const WindowsCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowsFileNameTest : public testing::TestWithParam<WindowsCase> {};

// Windows file names ignore case and drop trailing dots, so names that find
// nothing on Linux find a.txt here; the output name is derived from the name
// as typed, and the file system then applies the same rules to it.
TEST_P(WindowsFileNameTest, FollowTheSystemsRules) {
  const Before before(Before::Files{{"a.txt", kSpeedScript}});
  const Outcome windows = RunWindows(before, GetParam().args);
  EXPECT_EQ(windows.status, 0);
  EXPECT_EQ(windows.out, WithCrLf(GetParam().out));
  EXPECT_EQ(windows.files, GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsFileNameTest,
    testing::ValuesIn(std::vector<WindowsCase>{
        {"CaseIgnored",
         {"/file", "A.TXT"},
         Lines({"A.TXT successfully compiled."}),
         {{"A.kvb", kCompiledSpeed}, {"a.txt", kSpeedScript}}},
        {"TrailingDotDropped",
         {"/file", "a.txt."},
         Lines({"a.txt. successfully compiled."}),
         {{"a.txt", kSpeedScript}, {"a.txt.kvb", kCompiledSpeed}}},
    }),
    [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace vetrasc
