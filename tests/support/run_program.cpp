#include "tests/support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "gtest/gtest.h"

namespace vetrasc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uid_t kUnprivilegedId = 65534;

// Called in a forked child only: the process is about to become another.
bool DropPrivileges() {
  return setgroups(0, nullptr) == 0 &&
         setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

// Pointers into `words` ended by a null one, as exec wants them; built before
// the fork, since the child may not allocate.
std::vector<char*> NullTerminated(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// One side's ends of the pipes to the child's standard streams, and of the
// pipe through which the child reports a failed exec (a successful one closes it).
struct StreamEnds {
  int input = -1;
  int out = -1;
  int err = -1;
  int launch = -1;
};

bool Pipe(int& readEnd, int& writeEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd = fds[0];
  writeEnd = fds[1];
  return true;
}

bool OpenPipes(StreamEnds& parent, StreamEnds& child) {
  // Standard input is always a pipe (closed at once when there is no input),
  // so that no run depends on the machine's /dev/null. The parent's end never
  // blocks: a child that stops reading cannot hold the test past its deadline.
  return Pipe(child.input, parent.input) && fcntl(parent.input, F_SETFL, O_NONBLOCK) == 0 &&
         Pipe(parent.out, child.out) && Pipe(parent.err, child.err) &&
         Pipe(parent.launch, child.launch);
}

void CloseAll(std::initializer_list<int> fds) {
  for (int fd : fds) {
    if (fd >= 0) close(fd);
  }
}

// In the forked child: only async-signal-safe calls until the exec.
[[noreturn]] void BecomeProgram(const RunRequest& request, const StreamEnds& ends,
                                char* const* argv, char* const* envp) {
  setpgid(0, 0);
  signal(SIGPIPE, SIG_DFL);  // the test ignores it; the program must not
  const bool ready = dup2(ends.input, 0) >= 0 && dup2(ends.out, 1) >= 0 && dup2(ends.err, 2) >= 0 &&
                     (request.dir.empty() || chdir(request.dir.c_str()) == 0) &&
                     (!request.unprivileged || DropPrivileges());
  if (ready) {
    if (envp != nullptr) {
      execve(argv[0], argv, envp);
    } else {
      execv(argv[0], argv);
    }
  }
  const int error = errno;
  (void)!write(ends.launch, &error, sizeof error);
  _exit(127);
}

// Writes what the pipe takes of the rest of `input`; false when the input is
// all written or the child stopped reading.
bool Feed(int fd, const std::string& input, size_t& written) {
  const ssize_t put = write(fd, input.data() + written, input.size() - written);
  if (put > 0) written += static_cast<size_t>(put);
  const bool full = put < 0 && (errno == EAGAIN || errno == EINTR);
  return (put > 0 || full) && written < input.size();
}

// Feeds the input and collects both outputs until the child closes them or
// the deadline passes; false when it passed.
bool Exchange(StreamEnds& ends, const std::string& input, Clock::time_point deadline,
              RunResult& result) {
  pollfd fds[] = {{ends.input, POLLOUT, 0}, {ends.out, POLLIN, 0}, {ends.err, POLLIN, 0}};
  std::string* sinks[] = {nullptr, &result.out, &result.err};
  size_t written = 0;
  if (input.empty()) {
    close(ends.input);
    fds[0].fd = -1;
  }
  while (fds[1].fd >= 0 || fds[2].fd >= 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    if (poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    if (fds[0].fd >= 0 && fds[0].revents != 0 && !Feed(fds[0].fd, input, written)) {
      close(fds[0].fd);  // the child sees the end of its input, or stopped reading
      fds[0].fd = -1;
    }
    for (int i = 1; i < 3; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  CloseAll({fds[0].fd, fds[1].fd, fds[2].fd});
  return fds[1].fd < 0 && fds[2].fd < 0;
}

// Waits for the child until the deadline; false when it passed.
bool WaitUntil(pid_t pid, Clock::time_point deadline, int& wait) {
  while (true) {
    const pid_t done = waitpid(pid, &wait, WNOHANG);
    if (done == pid) return true;
    if (done < 0 && errno != EINTR) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The errno the child sent back when it could not become the program, or 0.
int LaunchError(int launchFd) {
  int error = 0;
  const ssize_t got = read(launchFd, &error, sizeof error);
  close(launchFd);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

void Judge(const RunRequest& request, const RunResult& result) {
  const auto& allowed = request.allowedStatuses;
  if (result.timedOut) {
    ADD_FAILURE() << request.program << " did not finish within " << request.deadline.count()
                  << " ms and was killed\n"
                  << result.err;
  } else if (result.signal != 0) {
    ADD_FAILURE() << request.program << " died by signal " << result.signal << " ("
                  << strsignal(result.signal) << ")\n"
                  << result.err;
  } else if (!allowed.empty() &&
             std::find(allowed.begin(), allowed.end(), result.status) == allowed.end()) {
    ADD_FAILURE() << request.program << " exited with status " << result.status << "\n"
                  << result.err;
  }
  if (!request.allowStderr) {
    // Sanitizer reports, which may end with an allowed status, show here too.
    EXPECT_EQ(result.err, "") << request.program << " wrote to standard error";
  }
}

void CloseEnds(const StreamEnds& ends) {
  CloseAll({ends.input, ends.out, ends.err, ends.launch});
}

// Starts the request's program in a process group of its own, with `parent`
// holding this side's ends of its pipes; -1 (and a test failure) when it
// cannot be started.
pid_t Launch(const RunRequest& request, StreamEnds& parent) {
  std::vector<std::string> words = {request.program};
  words.insert(words.end(), request.args.begin(), request.args.end());
  std::vector<char*> argv = NullTerminated(words);
  std::vector<char*> envp;
  if (request.environment) envp = NullTerminated(*request.environment);
  StreamEnds child;
  if (!OpenPipes(parent, child)) {
    ADD_FAILURE() << "cannot set up the pipes for " << request.program;
    CloseEnds(child);
    CloseEnds(parent);
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) BecomeProgram(request, child, argv.data(), envp.empty() ? nullptr : envp.data());
  CloseEnds(child);
  if (pid < 0) {
    ADD_FAILURE() << "cannot fork to run " << request.program;
    CloseEnds(parent);
    return -1;
  }
  // Also here, so that the group exists before any kill.
  setpgid(pid, pid);
  return pid;
}

}  // namespace

RunResult RunProgram(const RunRequest& request) {
  RunResult result;
  // The test survives a child that stops reading its input; the child gets
  // the default action back before the exec.
  signal(SIGPIPE, SIG_IGN);
  const Clock::time_point deadline = Clock::now() + request.deadline;
  StreamEnds parent;
  const pid_t pid = Launch(request, parent);
  if (pid < 0) return result;
  const bool drained = Exchange(parent, request.input, deadline, result);
  int wait = 0;
  if (!drained || !WaitUntil(pid, deadline, wait)) {
    result.timedOut = true;
    kill(-pid, SIGKILL);
    waitpid(pid, &wait, 0);
  }
  if (const int error = LaunchError(parent.launch); error != 0) {
    ADD_FAILURE() << "cannot run " << request.program << ": " << std::strerror(error);
    return result;
  }
  if (!result.timedOut && WIFEXITED(wait)) result.status = WEXITSTATUS(wait);
  if (!result.timedOut && WIFSIGNALED(wait)) result.signal = WTERMSIG(wait);
  Judge(request, result);
  return result;
}

bool UnprivilegedCanRun(const std::string& program, const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    const bool can = DropPrivileges() && access(program.c_str(), X_OK) == 0 &&
                     access(dir.c_str(), R_OK | X_OK) == 0;
    _exit(can ? 0 : 1);
  }
  int wait = 0;
  return pid > 0 && waitpid(pid, &wait, 0) == pid && WIFEXITED(wait) && WEXITSTATUS(wait) == 0;
}

const char kVetrascPath[] = VETRASC_EXECUTABLE;

RunResult RunCompanion(RunRequest request) {
  if (request.allowedStatuses.empty()) request.allowedStatuses = {0, 1, 2};
  RunResult result = RunProgram(request);
  EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
  return result;
}

RunResult RunVetrasc(const std::string& dir, const std::vector<std::string>& args,
                     const RunSettings& settings) {
  RunRequest request;
  request.program = kVetrascPath;
  request.args = args;
  request.dir = dir;
  request.input = settings.input.value_or("");
  request.unprivileged = settings.unprivileged;
  request.allowedStatuses = {0, 1};
  request.allowStderr = false;
  return RunProgram(request);
}

}  // namespace vetrasc
