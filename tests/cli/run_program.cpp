// Running the built vetrasc in a scratch directory.
#include "tests/cli/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gtest/gtest.h"

namespace vetrasc {
namespace {

constexpr uid_t kUnprivilegedId = 65534;
// The child's status when it could not become the program it should run.
constexpr int kLaunchFailed = 127;

std::string TempRoot() {
  const char* root = std::getenv("TMPDIR");
  return root != nullptr && *root != '\0' ? root : "/tmp";
}

// Called in a forked child only: the process is about to become another.
bool DropPrivileges() {
  return setgroups(0, nullptr) == 0 &&
         setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

// Reads both pipes to their ends, whichever has data first, so that neither
// can fill up and stall the child.
void Drain(int outFd, int errFd, RunResult& result) {
  pollfd fds[] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[] = {&result.out, &result.err};
  int openCount = 2;
  while (openCount > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --openCount;
      }
    }
  }
}

// The standard input of the child: the read end of a pipe already holding
// `input`, or /dev/null.
int OpenInput(const std::optional<std::string>& input) {
  if (!input) return open("/dev/null", O_RDONLY | O_CLOEXEC);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  // The whole text fits in the pipe, so it can be written before the child starts.
  const bool written =
      write(fds[1], input->data(), input->size()) == static_cast<ssize_t>(input->size());
  close(fds[1]);
  if (!written) {
    close(fds[0]);
    return -1;
  }
  return fds[0];
}

// Waits for the child and records its exit status; a crash, or any status
// but 0 and 1, fails the test.
void Reap(pid_t pid, RunResult& result) {
  int wait = 0;
  if (pid < 0 || waitpid(pid, &wait, 0) != pid) {
    ADD_FAILURE() << "cannot run " << VETRASC_EXECUTABLE;
  } else if (WIFSIGNALED(wait)) {
    ADD_FAILURE() << "vetrasc died by signal " << WTERMSIG(wait) << "\n" << result.err;
  } else if (WIFEXITED(wait)) {
    result.status = WEXITSTATUS(wait);
    if (result.status != 0 && result.status != 1) {
      ADD_FAILURE() << "vetrasc exited with status " << result.status << "\n" << result.err;
    }
  }
}

}  // namespace

ScopedTempDir::ScopedTempDir() {
  std::string pattern = TempRoot() + "/vetrasc_cli_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path = pattern;
  // Runs dropped to an unprivileged user must be able to read the scripts.
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                std::filesystem::perms::others_exec);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void ScopedTempDir::WriteFile(const std::string& name, const std::string& contents) const {
  std::ofstream file(Join(name), std::ios::binary | std::ios::trunc);
  file << contents;
  if (!file.good()) ADD_FAILURE() << "cannot write " << Join(name);
}

std::optional<std::string> ScopedTempDir::ReadFile(const std::string& name) const {
  std::ifstream file(Join(name), std::ios::binary);
  if (!file.is_open()) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

std::vector<std::string> ScopedTempDir::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    names.push_back(entry.path().lexically_relative(path).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

RunResult RunVetrasc(const std::string& dir, const std::vector<std::string>& args,
                     const RunSettings& settings) {
  RunResult result;
  std::vector<char*> argv = {const_cast<char*>(VETRASC_EXECUTABLE)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int outPipe[2];
  int errPipe[2];
  const int inputFd = OpenInput(settings.input);
  if (inputFd < 0 || pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot set up the pipes";
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls until the exec.
    if (dup2(inputFd, 0) < 0 || dup2(outPipe[1], 1) < 0 || dup2(errPipe[1], 2) < 0 ||
        chdir(dir.c_str()) != 0 || (settings.unprivileged && !DropPrivileges())) {
      _exit(kLaunchFailed);
    }
    execv(argv[0], argv.data());
    _exit(kLaunchFailed);
  }
  close(inputFd);
  close(outPipe[1]);
  close(errPipe[1]);
  Drain(outPipe[0], errPipe[0], result);
  Reap(pid, result);
  // Sanitizer reports, which end with status 1, show here too.
  EXPECT_EQ(result.err, "") << "vetrasc wrote to standard error";
  return result;
}

bool UnprivilegedCanRun(const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    const bool can = DropPrivileges() && access(VETRASC_EXECUTABLE, X_OK) == 0 &&
                     access(dir.c_str(), R_OK | X_OK) == 0;
    _exit(can ? 0 : 1);
  }
  int wait = 0;
  return pid > 0 && waitpid(pid, &wait, 0) == pid && WIFEXITED(wait) && WEXITSTATUS(wait) == 0;
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace vetrasc
