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
#include "lsp/message_framing.h"
#include "lsp/server.h"
#include "vetrasc/compiler.h"

namespace {

constexpr int kUsageError = 2;

constexpr char kUsage[] =
    "Usage: vetrasc-lsp [OPTION]...\n"
    "Language server for Vetrasc scripts: speaks the Language Server Protocol\n"
    "on standard input and output. Editors start it; it takes no arguments.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "      --stdio    talk on standard input and output (the default)\n";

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
  enum { kVersion = 256, kStdio };
  static const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, kVersion},
                                    {"stdio", no_argument, nullptr, kStdio},
                                    {nullptr, 0, nullptr, 0}};
  for (int option; (option = getopt_long(argc, argv, "h", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      case kVersion:
        std::printf("vetrasc-lsp %s\n", vetrasc::Version());
        return 0;
      case kStdio:
        break;
      default:
        std::fputs("Try 'vetrasc-lsp --help' for more information.\n", stderr);
        return kUsageError;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "vetrasc-lsp: unexpected argument '%s'\n", argv[optind]);
    std::fputs("Try 'vetrasc-lsp --help' for more information.\n", stderr);
    return kUsageError;
  }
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
