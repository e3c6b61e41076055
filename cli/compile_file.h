// One script file in, one compiled file out, with every message on the console.
#ifndef VETRASC_CLI_COMPILE_FILE_H_
#define VETRASC_CLI_COMPILE_FILE_H_

#include <cstdint>
#include <string_view>

namespace vetrasc::cli {

/// Reads the script `inputName` whole, compiles it and writes the compiled
/// bytes to `outputName`; true exactly when the compiled file was written.
bool CompileFile(const char* inputName, const char* outputName);

/// Prints one compiler diagnostic as the line "Line <line>: <message>" on
/// standard output.
void PrintDiagnostic(int64_t line, std::string_view message);

}  // namespace vetrasc::cli

#endif  // VETRASC_CLI_COMPILE_FILE_H_
