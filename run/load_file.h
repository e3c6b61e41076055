// The program vetrasc-run evaluates: a compiled file read whole, or a script
// compiled in memory.
#ifndef VETRASC_RUN_LOAD_FILE_H_
#define VETRASC_RUN_LOAD_FILE_H_

#include <optional>
#include <string>

#include "format/compiled_file_reader.h"
#include "vetrasc/runtime.h"

namespace vetrasc::run {

/// A loaded program with its file's fields, which name its registers.
struct LoadedFile {
  CompiledFile fields;
  Program program;
};

/// Loads `path` ("-" for standard input), compiling it first when `compile`
/// is set. On failure prints why to standard error (a script's errors as
/// vetrasc-check prints them) and gives none.
std::optional<LoadedFile> LoadFile(const std::string& path, bool compile);

}  // namespace vetrasc::run

#endif  // VETRASC_RUN_LOAD_FILE_H_
