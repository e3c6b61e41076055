// vetrasc-run: evaluates a compiled script file, or a script, and prints its
// matrix, the coordinates it gives input vectors, or a trace of its code.
#include <cstdio>
#include <new>
#include <string>

#include "common/binary_stdio.h"
#include "run/options.h"
#include "run/run_file.h"
#include "vetrasc/compiler.h"

#ifdef _WIN32
#include "common/utf8_arguments.h"
#endif

namespace vetrasc::run {
namespace {

// Output that never reached standard output (a full disk, a closed pipe)
// turns any run into a failure.
int Finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("vetrasc-run: cannot write standard output\n", stderr);
    return kRunInvalid;
  }
  return status;
}

int Run(int argc, char** argv) {
  RunOptions options;
  std::string error;
  switch (ParseRunOptions(argc, argv, options, error)) {
    case RunnerRequest::Help:
      std::fputs(RunUsageText().c_str(), stdout);
      return Finish(kRunOk);
    case RunnerRequest::Version:
      std::printf("vetrasc-run %s\n", Version());
      return Finish(kRunOk);
    case RunnerRequest::UsageError:
      std::fprintf(stderr, "vetrasc-run: %s\nTry 'vetrasc-run --help' for more information.\n",
                   error.c_str());
      return kRunUsage;
    case RunnerRequest::Run:
      break;
  }
  // Compiled files are bytes; JSON is data for other programs: on Windows,
  // too, its lines end in LF.
  SetBinaryMode(stdin);
  if (options.json) SetBinaryMode(stdout);
  return Finish(RunFile(options));
}

// A script too large for memory is reported, never a crash.
int RunGuarded(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("vetrasc-run: out of memory\n", stderr);
    return kRunInvalid;
  }
}

}  // namespace
}  // namespace vetrasc::run

#ifdef _WIN32
// Windows hands over the arguments as UTF-16; the program reads UTF-8.
int wmain(int argc, wchar_t** argv) {
  vetrasc::Utf8Arguments arguments(argc, argv);
  return vetrasc::run::RunGuarded(arguments.Count(), arguments.Words());
}
#else
int main(int argc, char** argv) {
  return vetrasc::run::RunGuarded(argc, argv);
}
#endif
