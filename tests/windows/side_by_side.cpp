// Running both builds of a program on the same files.
#include "tests/windows/side_by_side.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "gtest/gtest.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_temp_dir.h"
#include "tests/support/test_text.h"

namespace vetrasc {
namespace {

// Runs the program the setting names with `args`, its streams on /dev/null;
// true when it exits with status 0.
bool Quietly(const char* program, const char* args) {
  std::string command = "'";
  command.append(Setting(program)).append("' ").append(args);
  command.append(" </dev/null >/dev/null 2>&1");
  return std::system(command.c_str()) == 0;
}

// Keeps one Wine session for all the runs. A session lasts while a Windows
// program runs, and the first program of a session also starts Wine's
// background services, which inherit its output pipes and hold them until
// the session ends, seconds after that program exits. Here a command
// interpreter waiting on a pipe holds the session, with its services on
// /dev/null, until the tests are done and the pipe closes.
class WineSession : public testing::Environment {
 public:
  void SetUp() override {
    std::string command = "'";
    command.append(Setting("VETRASC_WINE")).append("' cmd >/dev/null 2>&1");
    holder = popen(command.c_str(), "we");
    if (holder == nullptr || !Quietly("VETRASC_WINE", "cmd /c exit")) {
      ADD_FAILURE() << "Wine does not start";
    }
  }
  void TearDown() override {
    if (holder != nullptr) pclose(holder);
  }

 private:
  FILE* holder = nullptr;  // the interpreter's standard input
};

const testing::Environment* const kWineSession =
    testing::AddGlobalTestEnvironment(new WineSession);

void Prepare(const ScopedTempDir& dir, const Before& before) {
  for (const std::string& folder : before.folders) {
    std::filesystem::create_directory(std::filesystem::path(dir.Join(folder)));
  }
  for (const auto& [name, contents] : before.files) dir.WriteFile(name, contents);
}

Outcome Collect(const ScopedTempDir& dir, const RunResult& result) {
  Outcome outcome{result.status, result.out, result.err, {}};
  for (const std::string& name : dir.List()) {
    const bool folder = std::filesystem::is_directory(std::filesystem::path(dir.Join(name)));
    outcome.files.emplace_back(name, folder ? "(a folder)" : dir.ReadFile(name).value_or(""));
  }
  return outcome;
}

Outcome Run(const std::string& program, std::vector<std::string> args, const Before& before,
            const RunRules& rules) {
  ScopedTempDir dir;
  Prepare(dir, before);
  RunRequest request;
  request.program = program;
  request.args = std::move(args);
  request.dir = dir.Path();
  request.input = rules.input;
  request.allowedStatuses = rules.statuses;
  request.allowStderr = rules.allowStderr;
  return Collect(dir, RunProgram(request));
}

}  // namespace

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') ADD_FAILURE() << name << " is not set";
  return value != nullptr ? value : "";
}

Outcome RunLinux(const char* program, const Before& before, const std::vector<std::string>& args,
                 const RunRules& rules) {
  return Run(Setting(program), args, before, rules);
}

Outcome RunWindows(const char* program, const Before& before,
                   const std::vector<std::string>& args, const RunRules& rules) {
  std::vector<std::string> wineArgs = {Setting(program)};
  wineArgs.insert(wineArgs.end(), args.begin(), args.end());
  return Run(Setting("VETRASC_WINE"), wineArgs, before, rules);
}

void PrintTo(const CompanionCase& c, std::ostream* os) {
  *os << c.name;
}

void ExpectSameAsLinux(const char* linuxProgram, const char* windowsProgram,
                       const CompanionCase& c) {
  const RunRules rules{{0, 1, 2}, true, c.input};
  const Outcome linux = RunLinux(linuxProgram, c.before, c.args, rules);
  const Outcome windows = RunWindows(windowsProgram, c.before, c.args, rules);
  EXPECT_EQ(windows.status, linux.status);
  EXPECT_EQ(windows.out, c.data ? linux.out : WithCrLf(linux.out));
  EXPECT_EQ(windows.err, WithCrLf(linux.err));
  EXPECT_EQ(windows.files, linux.files);
}

}  // namespace vetrasc
