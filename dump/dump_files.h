// Listing, checking or describing each file named on the command line.
#ifndef VETRASC_DUMP_DUMP_FILES_H_
#define VETRASC_DUMP_DUMP_FILES_H_

#include "dump/options.h"

namespace vetrasc::dump {

/// Exit status of the program.
enum ExitStatus { kExitOk = 0, kExitInvalid = 1, kExitUsage = 2 };

/// Handles every file of `options`: what it holds goes to standard output,
/// what went wrong with it to standard error. kExitInvalid when any file is
/// invalid, cannot be read or was not compiled from the source script.
ExitStatus DumpFiles(const DumpOptions& options);

}  // namespace vetrasc::dump

#endif  // VETRASC_DUMP_DUMP_FILES_H_
