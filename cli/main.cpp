// The vetrasc command.
#include "cli/program.h"

#ifdef _WIN32
#include "common/utf8_arguments.h"

// Windows hands over the arguments as UTF-16; the program reads UTF-8, so that
// names outside the ANSI code page survive and the options act on the same
// bytes as elsewhere.
int wmain(int argc, wchar_t** argv) {
  vetrasc::Utf8Arguments arguments(argc, argv);
  return vetrasc::cli::RunProgram(arguments.Count(), arguments.Words());
}
#else
int main(int argc, char** argv) {
  return vetrasc::cli::RunProgram(argc, argv);
}
#endif
