// vetrasc-dump: lists what compiled script files hold, checks them, or turns
// them back into scripts.
#include <cstdio>
#include <string>

#include "common/binary_stdio.h"
#include "dump/dump_files.h"
#include "dump/options.h"
#include "vetrasc/compiler.h"

#ifdef _WIN32
#include "common/utf8_arguments.h"
#endif

namespace vetrasc::dump {
namespace {

// Output that never reached standard output (a full disk, a closed pipe)
// turns any run into a failure.
int Finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("vetrasc-dump: cannot write standard output\n", stderr);
    return kExitInvalid;
  }
  return status;
}

int Run(int argc, char** argv) {
  DumpOptions options;
  std::string error;
  switch (ParseOptions(argc, argv, options, error)) {
    case Request::Help:
      std::fputs(UsageText().c_str(), stdout);
      return Finish(kExitOk);
    case Request::Version:
      std::printf("vetrasc-dump %s\n", Version());
      return Finish(kExitOk);
    case Request::UsageError:
      std::fprintf(stderr, "vetrasc-dump: %s\nTry 'vetrasc-dump --help' for more information.\n",
                   error.c_str());
      return kExitUsage;
    case Request::Run:
      break;
  }
  // JSON is data for other programs: on Windows, too, its lines end in LF.
  if (options.mode == DumpMode::Json) SetBinaryMode(stdout);
  return Finish(DumpFiles(options));
}

}  // namespace
}  // namespace vetrasc::dump

#ifdef _WIN32
// Windows hands over the arguments as UTF-16; the program reads UTF-8.
int wmain(int argc, wchar_t** argv) {
  vetrasc::Utf8Arguments arguments(argc, argv);
  return vetrasc::dump::Run(arguments.Count(), arguments.Words());
}
#else
int main(int argc, char** argv) {
  return vetrasc::dump::Run(argc, argv);
}
#endif
