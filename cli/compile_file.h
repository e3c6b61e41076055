// One script file in, one compiled file out, with every message on the console.
#ifndef VETRASC_CLI_COMPILE_FILE_H_
#define VETRASC_CLI_COMPILE_FILE_H_

namespace vetrasc {

/// Reads the script `inputName` whole, compiles it and writes the compiled
/// bytes to `outputName`; true exactly when the compiled file was written.
bool CompileFile(const char* inputName, const char* outputName);

/// Prints one compiler diagnostic, printf-style, as one line on standard output.
__attribute__((format(printf, 1, 2))) void PrintDiagnostic(const char* format, ...);

}  // namespace vetrasc

#endif  // VETRASC_CLI_COMPILE_FILE_H_
