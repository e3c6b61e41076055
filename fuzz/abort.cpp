/*
 * Writes a failure message to stderr piece by piece, then raises SIGABRT.
 */
#include "fuzz/abort.h"

#include <errno.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vetrasc {

void Abort(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // This GNU extension comes from errno.h, the reason for that include.
  std::fprintf(stderr, "%s: ", program_invocation_short_name);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
  std::abort();
}

}  // namespace vetrasc
