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

namespace {

int Run(int argc, char** argv) {
  vetrasc::CheckOptions options;
  std::string error;
  switch (vetrasc::ParseCheckOptions(argc, argv, options, error)) {
    case vetrasc::CheckRequest::Help:
      std::fputs(vetrasc::CheckUsageText().c_str(), stdout);
      return vetrasc::kCheckClean;
    case vetrasc::CheckRequest::Version:
      std::printf("vetrasc-check %s\n", vetrasc::Version());
      return vetrasc::kCheckClean;
    case vetrasc::CheckRequest::ListWarnings:
      std::fputs(vetrasc::WarningListText().c_str(), stdout);
      return vetrasc::kCheckClean;
    case vetrasc::CheckRequest::UsageError:
      std::fprintf(stderr,
                   "vetrasc-check: %s\nTry 'vetrasc-check --help' for more information.\n",
                   error.c_str());
      return vetrasc::kCheckUsage;
    case vetrasc::CheckRequest::Run:
      break;
  }
  // JSON is data for other programs: on Windows, too, its lines end in LF.
  if (options.format == vetrasc::OutputFormat::Json) vetrasc::SetBinaryMode(stdout);
  return vetrasc::CheckFiles(options, stdout, stderr);
}

// A script too large for memory is reported, never a crash.
int RunGuarded(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("vetrasc-check: out of memory\n", stderr);
    return vetrasc::kCheckFailed;
  }
}

}  // namespace

#ifdef _WIN32
// Windows hands over the arguments as UTF-16; the program reads UTF-8.
int wmain(int argc, wchar_t** argv) {
  vetrasc::Utf8Arguments arguments(argc, argv);
  return RunGuarded(arguments.Count(), arguments.Words());
}
#else
int main(int argc, char** argv) {
  return RunGuarded(argc, argv);
}
#endif
