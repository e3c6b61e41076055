// The listing of a compiled file, as vetrasc-dump prints it: the header
// fields by name, the constants by value and one line per instruction with
// its offset and bytes; with the script, each statement above the
// instructions it produced.
#ifndef VETRASC_LISTING_H_
#define VETRASC_LISTING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vetrasc/compiler.h"

namespace vetrasc {

/// The listing of the compiled file of `size` bytes at `bytes` (null when
/// `size` is 0), headed by `name`, or untitled for an empty name. It never
/// reads outside the bytes: a file that is not well-formed is listed as far
/// as it can be read, and its last line names the reason and the offset.
std::string FormatListing(std::string_view name, const uint8_t* bytes, size_t size);
std::string FormatListing(std::string_view name, const std::vector<uint8_t>& bytes);

/// The same listing with the statements of `script` interleaved, where
/// `compiled` is what Compile(script) gave. When `compiled` did not produce
/// exactly these bytes, the statements would not describe them and are left
/// out.
std::string FormatListing(std::string_view name, const uint8_t* bytes, size_t size,
                          std::string_view script, const CompileResult& compiled);
std::string FormatListing(std::string_view name, const std::vector<uint8_t>& bytes,
                          std::string_view script, const CompileResult& compiled);

}  // namespace vetrasc

#endif  // VETRASC_LISTING_H_
