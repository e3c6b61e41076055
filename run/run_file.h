// Running one file as the options ask: load it, set its inputs, evaluate it
// once or frame by frame, and print what comes out.
#ifndef VETRASC_RUN_RUN_FILE_H_
#define VETRASC_RUN_RUN_FILE_H_

#include "run/options.h"

namespace vetrasc::run {

/// Exit status of the program.
enum RunStatus { kRunOk = 0, kRunInvalid = 1, kRunUsage = 2 };

/// Runs `options.file`, printing results to standard output and what went
/// wrong to standard error. kRunUsage for a --param name the file does not
/// declare.
RunStatus RunFile(const RunOptions& options);

}  // namespace vetrasc::run

#endif  // VETRASC_RUN_RUN_FILE_H_
