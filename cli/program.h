// The program entry: options, the output name and the exit status.
#ifndef VETRASC_CLI_PROGRAM_H_
#define VETRASC_CLI_PROGRAM_H_

namespace vetrasc::cli {

/// Does everything `main` does with its arguments; returns the exit status,
/// 0 when the compiled file was written and 1 otherwise.
int RunProgram(int argc, const char* const* argv);

/// Prints the usage line, an empty line and `message`, flushing after each.
void PrintUsage(const char* message);

}  // namespace vetrasc::cli

#endif  // VETRASC_CLI_PROGRAM_H_
