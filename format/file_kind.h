// Telling a compiled file from a script handed over by mistake.
#ifndef VETRASC_FORMAT_FILE_KIND_H_
#define VETRASC_FORMAT_FILE_KIND_H_

#include <cstddef>
#include <cstdint>

namespace vetrasc {

/// True when `bytes` plainly hold a script rather than a compiled file: the
/// version field is not the format's and the first bytes are text. A
/// compiled file's second byte is always NUL, so none is ever taken for one.
bool LooksLikeScript(const uint8_t* bytes, size_t size);

}  // namespace vetrasc

#endif  // VETRASC_FORMAT_FILE_KIND_H_
