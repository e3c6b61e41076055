// Checking each script named on the command line.
#ifndef VETRASC_CHECK_CHECK_FILES_H_
#define VETRASC_CHECK_CHECK_FILES_H_

#include <cstdio>

#include "check/options.h"

namespace vetrasc::check {

/// Exit status of the program.
enum CheckStatus { kCheckClean = 0, kCheckFailed = 1, kCheckUsage = 2 };

/// Checks every script of `options`, printing what it finds to `out` in the
/// chosen format and why a script could not be read to `err`; with an output
/// file, writes the script's compiled bytes there when it has no error.
/// kCheckFailed when a script has an error (warnings count under -Werror),
/// cannot be read, or the output file or the report cannot be written.
CheckStatus CheckFiles(const CheckOptions& options, FILE* out, FILE* err);

}  // namespace vetrasc::check

#endif  // VETRASC_CHECK_CHECK_FILES_H_
