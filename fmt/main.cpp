// vetrasc-fmt: lays Vetrasc scripts out in the one style of the language.
#include <cstdio>
#include <new>
#include <string>

#include "common/binary_stdio.h"
#include "fmt/format_files.h"
#include "fmt/options.h"
#include "vetrasc/compiler.h"

#ifdef _WIN32
#include "common/utf8_arguments.h"
#endif

namespace vetrasc::fmt {
namespace {

int Run(int argc, char** argv) {
  FormatOptions options;
  std::string error;
  switch (ParseOptions(argc, argv, options, error)) {
    case Request::Help:
      std::fputs(UsageText().c_str(), stdout);
      return kExitOk;
    case Request::Version:
      std::printf("vetrasc-fmt %s\n", Version());
      return kExitOk;
    case Request::UsageError:
      std::fprintf(stderr, "vetrasc-fmt: %s\nTry 'vetrasc-fmt --help' for more information.\n",
                   error.c_str());
      return kExitUsage;
    case Request::Run:
      break;
  }
  // The scripts' bytes go out as they are: on Windows, too, lines end in LF.
  SetBinaryMode(stdout);
  return FormatFiles(options, stdout, stderr);
}

// A script too large for memory is reported, never a crash.
int RunGuarded(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("vetrasc-fmt: out of memory\n", stderr);
    return kExitFailed;
  }
}

}  // namespace
}  // namespace vetrasc::fmt

#ifdef _WIN32
// Windows hands over the arguments as UTF-16; the program reads UTF-8.
int wmain(int argc, wchar_t** argv) {
  vetrasc::Utf8Arguments arguments(argc, argv);
  return vetrasc::fmt::RunGuarded(arguments.Count(), arguments.Words());
}
#else
int main(int argc, char** argv) {
  return vetrasc::fmt::RunGuarded(argc, argv);
}
#endif
