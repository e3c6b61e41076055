// vetrasc-dump: lists what compiled script files hold, or checks them.
#include <cstdio>
#include <string>

#include "common/binary_stdio.h"
#include "dump/dump_files.h"
#include "dump/options.h"
#include "vetrasc/compiler.h"

#ifdef _WIN32
#include "common/utf8_arguments.h"
#endif

namespace {

// Output that never reached standard output (a full disk, a closed pipe)
// turns any run into a failure.
int Finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("vetrasc-dump: cannot write standard output\n", stderr);
    return vetrasc::kExitInvalid;
  }
  return status;
}

int Run(int argc, char** argv) {
  vetrasc::DumpOptions options;
  std::string error;
  switch (vetrasc::ParseOptions(argc, argv, options, error)) {
    case vetrasc::Request::kHelp:
      std::fputs(vetrasc::UsageText().c_str(), stdout);
      return Finish(vetrasc::kExitOk);
    case vetrasc::Request::kVersion:
      std::printf("vetrasc-dump %s\n", vetrasc::Version());
      return Finish(vetrasc::kExitOk);
    case vetrasc::Request::kUsageError:
      std::fprintf(stderr, "vetrasc-dump: %s\nTry 'vetrasc-dump --help' for more information.\n",
                   error.c_str());
      return vetrasc::kExitUsage;
    case vetrasc::Request::kRun:
      break;
  }
  // JSON is data for other programs: on Windows, too, its lines end in LF.
  if (options.mode == vetrasc::DumpMode::kJson) vetrasc::SetBinaryMode(stdout);
  return Finish(vetrasc::DumpFiles(options));
}

}  // namespace

#ifdef _WIN32
// Windows hands over the arguments as UTF-16; the program reads UTF-8.
int wmain(int argc, wchar_t** argv) {
  vetrasc::Utf8Arguments arguments(argc, argv);
  return Run(arguments.Count(), arguments.Words());
}
#else
int main(int argc, char** argv) {
  return Run(argc, argv);
}
#endif
