// vetrasc-lsp: the language server, on standard input and output.
#include <getopt.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/binary_stdio.h"
#include "common/command_line.h"
#include "lsp/message_framing.h"
#include "lsp/server.h"
#include "vetrasc/compiler.h"

namespace {

constexpr int kUsageError = 2;

enum LongOnlyKey { kVersionKey = vetrasc::kFirstLongOnlyKey, kStdioKey };

constexpr vetrasc::GnuOption kOptionRows[] = {
    {"help", no_argument, 'h', nullptr, "print this help and exit"},
    {"version", no_argument, kVersionKey, nullptr, "print the version and exit"},
    {"stdio", no_argument, kStdioKey, nullptr, "talk on standard input and output (the default)"},
};

std::string UsageText() {
  return std::string(
             "Usage: vetrasc-lsp [OPTION]...\n"
             "Language server for Vetrasc scripts: speaks the Language Server Protocol\n"
             "on standard input and output. Editors start it; it takes no arguments.\n"
             "\n") +
         vetrasc::OptionHelp(kOptionRows);
}

// Help or version text that never reached standard output (a full disk, a
// closed pipe) fails the run.
int Printed() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("vetrasc-lsp: cannot write standard output\n", stderr);
    return 1;
  }
  return 0;
}

int UsageError(const std::string& error) {
  std::fprintf(stderr, "vetrasc-lsp: %s\nTry 'vetrasc-lsp --help' for more information.\n",
               error.c_str());
  return kUsageError;
}

// Windows' write and read take an unsigned int count, so no call asks for
// more than this; elsewhere it only splits messages of a gigabyte.
constexpr size_t kMaxTransfer = 1 << 30;

bool WriteAll(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const auto chunk = static_cast<unsigned>(std::min(bytes.size() - done, kMaxTransfer));
    const ssize_t written = write(STDOUT_FILENO, bytes.data() + done, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Serves until "exit", the end of standard input, or a client that stopped
// reading; returns the exit status.
int Serve() {
  bool writable = true;
  vetrasc::lsp::Server server([&writable](const std::string& body) {
    if (writable) writable = WriteAll(vetrasc::lsp::FrameMessage(body));
  });
  vetrasc::lsp::FrameReader reader;
  std::vector<vetrasc::lsp::Frame> frames;
  std::vector<char> buffer(1 << 16);
  while (!server.Exited() && writable) {
    const ssize_t got = read(STDIN_FILENO, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    reader.Feed({buffer.data(), static_cast<size_t>(got)}, frames);
    for (const vetrasc::lsp::Frame& frame : frames) {
      if (server.Exited()) break;
      server.HandleFrame(frame);
    }
    frames.clear();
  }
  return server.Exited() ? server.ExitStatus() : 1;
}

// Returns -1 to serve, or the status to exit with.
int ParseOptions(int argc, char** argv) {
  const vetrasc::OptionReader reader(kOptionRows);
  for (int key; (key = reader.Next(argc, argv)) != -1;) {
    switch (key) {
      case 'h':
        std::fputs(UsageText().c_str(), stdout);
        return Printed();
      case kVersionKey:
        std::printf("vetrasc-lsp %s\n", vetrasc::Version());
        return Printed();
      case kStdioKey:
        break;
      default:
        return UsageError(vetrasc::OptionError(key, argv));
    }
  }
  if (optind < argc) return UsageError(std::string("unexpected argument '") + argv[optind] + "'");
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = ParseOptions(argc, argv);
  if (status >= 0) return status;
#ifdef SIGPIPE
  // A client that goes away shows as a failed write, not as a signal.
  signal(SIGPIPE, SIG_IGN);
#endif
  // The protocol counts bytes: on Windows, too, none may be added or dropped.
  vetrasc::SetBinaryMode(stdin);
  vetrasc::SetBinaryMode(stdout);
  try {
    return Serve();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vetrasc-lsp: %s\n", error.what());
    return 1;
  }
}
