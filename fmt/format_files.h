// Formatting each script named on the command line.
#ifndef VETRASC_FMT_FORMAT_FILES_H_
#define VETRASC_FMT_FORMAT_FILES_H_

#include <cstdio>

#include "fmt/options.h"

namespace vetrasc::fmt {

/// Exit status of the program.
enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

/// Formats every script of `options`: formatted text or names go to `out`,
/// errors and what went wrong to `err`. kExitFailed when a script has errors,
/// cannot be read or written, or under --check would change.
ExitStatus FormatFiles(const FormatOptions& options, FILE* out, FILE* err);

}  // namespace vetrasc::fmt

#endif  // VETRASC_FMT_FORMAT_FILES_H_
