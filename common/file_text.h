// Reading a whole file, or standard input, into memory for the companion
// programs.
#ifndef VETRASC_COMMON_FILE_TEXT_H_
#define VETRASC_COMMON_FILE_TEXT_H_

#include <cstddef>
#include <limits>
#include <string>

namespace vetrasc {

/// No bound on the size of what ReadFileText reads.
constexpr size_t kNoSizeLimit = std::numeric_limits<size_t>::max();

/// Reads all of the file `path`, or of standard input when `path` is "-",
/// into `contents`. Pipes and devices are read to their end. A file of more
/// than `limit` bytes fails once limit + 1 bytes are read, so a huge file or
/// an endless device costs no more than that. On failure `error` says why,
/// without naming the file ("No such file or directory", "Is a directory",
/// "larger than 8192 bytes").
bool ReadFileText(const std::string& path, std::string& contents, std::string& error,
                  size_t limit = kNoSizeLimit);

}  // namespace vetrasc

#endif  // VETRASC_COMMON_FILE_TEXT_H_
