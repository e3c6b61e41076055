// vetrasc-check: the compiler's errors as clickable lines, and warnings about
// scripts that compile but may not say what their author meant.
#include <cstdio>
#include <new>
#include <string>

#include "check/check_files.h"
#include "check/options.h"
#include "common/binary_stdio.h"
#include "vetrasc/compiler.h"

#ifdef _WIN32
#include "common/utf8_arguments.h"
#endif

namespace vetrasc::check {
namespace {

int Run(int argc, char** argv) {
  CheckOptions options;
  std::string error;
  switch (ParseCheckOptions(argc, argv, options, error)) {
    case CheckRequest::Help:
      std::fputs(CheckUsageText().c_str(), stdout);
      return kCheckClean;
    case CheckRequest::Version:
      std::printf("vetrasc-check %s\n", Version());
      return kCheckClean;
    case CheckRequest::ListWarnings:
      std::fputs(WarningListText().c_str(), stdout);
      return kCheckClean;
    case CheckRequest::UsageError:
      std::fprintf(stderr,
                   "vetrasc-check: %s\nTry 'vetrasc-check --help' for more information.\n",
                   error.c_str());
      return kCheckUsage;
    case CheckRequest::Run:
      break;
  }
  // JSON is data for other programs: on Windows, too, its lines end in LF.
  if (options.format == OutputFormat::Json) SetBinaryMode(stdout);
  return CheckFiles(options, stdout, stderr);
}

// A script too large for memory is reported, never a crash.
int RunGuarded(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("vetrasc-check: out of memory\n", stderr);
    return kCheckFailed;
  }
}

}  // namespace
}  // namespace vetrasc::check

#ifdef _WIN32
// Windows hands over the arguments as UTF-16; the program reads UTF-8.
int wmain(int argc, wchar_t** argv) {
  vetrasc::Utf8Arguments arguments(argc, argv);
  return vetrasc::check::RunGuarded(arguments.Count(), arguments.Words());
}
#else
int main(int argc, char** argv) {
  return vetrasc::check::RunGuarded(argc, argv);
}
#endif
