// The listing of include/vetrasc/listing.h, over the format's lister.
#include "vetrasc/listing.h"

#include <algorithm>
#include <span>

#include "format/lister.h"

namespace vetrasc {

// Lists a compiled file, with the script's statements beside it when a compile of that script is
// known to match. The vector overloads unpack to the pointer ones, which end in FormatListingWith
// with or without statements.
std::string FormatListing(std::string_view name, const uint8_t* bytes, size_t size) {
  return FormatListingWith(name, {bytes, size}, {});
}

std::string FormatListing(std::string_view name, const std::vector<uint8_t>& bytes) {
  return FormatListing(name, bytes.data(), bytes.size());
}

std::string FormatListing(std::string_view name, const uint8_t* bytes, size_t size,
                          std::string_view script, const CompileResult& compiled) {
  const std::span<const uint8_t> file(bytes, size);
  // The four-iterator form compares lengths too, so a file that is merely a prefix of the compiled
  // bytes does not match and is listed without statements.
  if (!std::equal(file.begin(), file.end(), compiled.bytes.begin(), compiled.bytes.end())) {
    return FormatListing(name, bytes, size);
  }
  return FormatListingWith(name, file, ListStatements(script, compiled.statements));
}

std::string FormatListing(std::string_view name, const std::vector<uint8_t>& bytes,
                          std::string_view script, const CompileResult& compiled) {
  return FormatListing(name, bytes.data(), bytes.size(), script, compiled);
}

}  // namespace vetrasc
