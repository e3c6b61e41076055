// The listing of include/vetrasc/listing.h, over the format's lister.
#include "vetrasc/listing.h"

#include <algorithm>

#include "format/lister.h"

namespace vetrasc {

std::string FormatListing(std::string_view name, std::span<const uint8_t> bytes) {
  return FormatListingWith(name, bytes, {});
}

std::string FormatListing(std::string_view name, std::span<const uint8_t> bytes,
                          std::string_view script, const CompileResult& compiled) {
  if (!std::equal(bytes.begin(), bytes.end(), compiled.bytes.begin(), compiled.bytes.end())) {
    return FormatListing(name, bytes);
  }
  return FormatListingWith(name, bytes, ListStatements(script, compiled.statements));
}

}  // namespace vetrasc
