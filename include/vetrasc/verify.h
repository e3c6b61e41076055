// Whether bytes are a compiled file this compiler could have written, for
// files that come from elsewhere: a disk, an asset server, another tool.
// <vetrasc/compiler.h> includes it.
#ifndef VETRASC_VERIFY_H_
#define VETRASC_VERIFY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vetrasc {

/// What Verify found.
struct VerifyResult {
  bool ok = false;     // the bytes are a well-formed compiled file
  std::string reason;  // the first broken rule, one line; empty when ok
  size_t offset = 0;   // the byte offset of the field that breaks it; 0 when ok
};

/// Checks the compiled file `bytes`, as CompileResult holds it. Never throws:
/// running out of memory gives the reason "out of memory".
VerifyResult Verify(const std::vector<uint8_t>& bytes);

/// The same check of the `size` bytes at `bytes`, which may be null when
/// `size` is 0; a null `bytes` with a `size` gives the reason "no bytes".
VerifyResult Verify(const uint8_t* bytes, size_t size);

}  // namespace vetrasc

#endif  // VETRASC_VERIFY_H_
