// Peak memory of the real vetrasc-lsp: started with no documents, and with
// 100 typical scripts open, each run measured by the kernel (maximum RSS).
//   bench_lsp_memory PATH-TO-VETRASC-LSP
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/lsp_traffic.h"

// Runs the given server twice on prepared input and prints the peak memory of each run. main joins
// the messages, and PeakKilobytes writes them to a temporary file, spawns the server on it and
// waits. Both inputs end with the shutdown messages, and a run that fails ends the program before
// any figure is printed.
extern char** environ;

namespace {

// The maximum resident set in KiB of one run of `server` reading `input`.
long PeakKilobytes(const char* server, const std::string& input) {
  // A writable array, because mkstemp replaces the X's in place with the name it chose.
  char inputPath[] = "/tmp/vetrasc-lsp-memory-XXXXXX";
  const int fd = mkstemp(inputPath);
  if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    std::perror("writing the input");
    std::exit(1);
  }
  close(fd);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is a file holding the whole session, so the parent has nothing to feed while
  // the child runs.
  posix_spawn_file_actions_addopen(&actions, 0, inputPath, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(server), nullptr};
  pid_t child;
  if (posix_spawn(&child, server, &actions, nullptr, argv, environ) != 0) {
    std::perror(server);
    std::exit(1);
  }
  int status;
  rusage usage{};
  // wait4 reports the usage of this child alone; RUSAGE_CHILDREN would keep the larger peak of
  // both runs.
  wait4(child, &status, 0, &usage);
  unlink(inputPath);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s did not exit cleanly\n", server);
    std::exit(1);
  }
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_lsp_memory PATH-TO-VETRASC-LSP\n", stderr);
    return 2;
  }
  using namespace vetrasc::bench;
  const std::string script = TypicalScript();
  std::string opens;
  for (int i = 0; i < 100; ++i) {
    // Each URI is different, so the server sees 100 documents and not one reopened.
    opens += OpenMessage("file:///scripts/water" + std::to_string(i) + ".txt", script);
  }
  const long idle = PeakKilobytes(argv[1], InitializeMessages() + ShutdownMessages());
  const long open = PeakKilobytes(argv[1], InitializeMessages() + opens + ShutdownMessages());
  std::printf("script: %zu bytes\nno document open: %ld KiB\n100 documents open: %ld KiB\n",
              script.size(), idle, open);
  return 0;
}
