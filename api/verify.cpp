// Verify of include/vetrasc/verify.h, over the format's verifier.
#include "vetrasc/verify.h"

#include <new>
#include <span>

#include "format/compiled_file_verifier.h"
#include "format/compiled_file_view.h"
#include "format/file_fault.h"

namespace vetrasc {

VerifyResult Verify(const std::vector<uint8_t>& bytes) {
  return Verify(bytes.data(), bytes.size());
}

VerifyResult Verify(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr && size != 0) return {false, "no bytes", 0};
  CompiledFileView view;
  FileFault fault;
  if (VerifyCompiledFile(std::span(bytes, size), view, &fault)) return {true, "", 0};
  try {
    return {false, std::string(fault.Reason()), fault.Offset()};
  } catch (const std::bad_alloc&) {
    // Short enough for the string's own buffer: it needs no allocation.
    return {false, "out of memory", 0};
  }
}

}  // namespace vetrasc
