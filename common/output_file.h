// Writing a program's output file so that a failed write never costs the user
// the file that was there before.
#ifndef VETRASC_COMMON_OUTPUT_FILE_H_
#define VETRASC_COMMON_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>

namespace vetrasc {

/// How writing an output file ended; each program words its own messages.
enum class OutputStatus {
  Written,      // the file holds exactly the bytes
  OpenFailed,   // the file could not be opened or created for writing
  WriteFailed,  // it opened, but the bytes could not all be written and closed
};

/// Writes `size` bytes to the file `name`. A missing name, or a plain file of
/// the running user with one link, is replaced whole: the bytes go to a new
/// file in the same folder, which is renamed over the name only once it is
/// complete, so on failure the old file stays exactly as it was. Anything
/// else (links, hard-linked files, files of other users, devices, pipes) is
/// written in place, and so is a file whose folder takes no new file.
OutputStatus WriteOutputFile(const char* name, const uint8_t* bytes, size_t size);

}  // namespace vetrasc

#endif  // VETRASC_COMMON_OUTPUT_FILE_H_
