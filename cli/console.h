// Lines on standard output: every message of the front end goes through here.
#ifndef VETRASC_CLI_CONSOLE_H_
#define VETRASC_CLI_CONSOLE_H_

#include <initializer_list>
#include <string_view>

namespace vetrasc::cli {

/// Writes the pieces as one line on standard output, then flushes. The pieces
/// are written as bytes, never read as a format.
void PrintLine(std::initializer_list<std::string_view> pieces);

}  // namespace vetrasc::cli

#endif  // VETRASC_CLI_CONSOLE_H_
