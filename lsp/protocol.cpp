/*
 * Reads and writes the JSON values that requests and answers share. The readers build on Member,
 * which turns a wrong type or a missing key into null, and pass that absence upward, so lookups
 * chain without checks between them. Pointers they return point into the object given and last
 * only as long as it is unchanged.
 */
#include "lsp/protocol.h"

namespace vetrasc::lsp {
namespace {

// Positions are unsigned 32-bit in the protocol; anything past is clamped
// as a position past the end of the document.
std::optional<uint64_t> Coordinate(const Json& object, std::string_view key) {
  const Json* value = Member(object, key);
  if (value == nullptr) return std::nullopt;
  // Tested first because is_number_integer also holds for unsigned values, and one above INT64_MAX
  // would look negative as int64_t.
  if (value->is_number_unsigned()) return value->get<uint64_t>();
  if (value->is_number_integer() && value->get<int64_t>() >= 0) return value->get<uint64_t>();
  return std::nullopt;
}

}  // namespace

bool NestsDeeperThan(std::string_view json, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\') {
        // Skipping it keeps the string open: in "a\"[" the bracket is still text.
        ++i;  // the escaped character, a quote perhaps
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[[" returns true at the third bracket, without reading on.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth test above keeps a stray closing bracket from wrapping the unsigned count.
      --depth;
    }
  }
  return false;
}

std::string Serialize(const Json& value) {
  // The default error handler would throw on invalid UTF-8.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* Member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const std::string* StringMember(const Json& object, std::string_view key) {
  const Json* value = Member(object, key);
  return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

std::optional<int64_t> IntegerMember(const Json& object, std::string_view key) {
  const Json* value = Member(object, key);
  if (value == nullptr || !value->is_number_integer()) return std::nullopt;
  // Without this, 2^63 would come back as a negative number.
  if (value->is_number_unsigned() && value->get<uint64_t>() > INT64_MAX) return std::nullopt;
  return value->get<int64_t>();
}

const std::string* DocumentUri(const Json& params) {
  const Json* document = Member(params, "textDocument");
  return document == nullptr ? nullptr : StringMember(*document, "uri");
}

std::optional<Position> ParsePosition(const Json* value) {
  if (value == nullptr) return std::nullopt;
  const std::optional<uint64_t> line = Coordinate(*value, "line");
  const std::optional<uint64_t> character = Coordinate(*value, "character");
  if (!line || !character) return std::nullopt;
  return Position{*line, *character};
}

// The order of the two ends is not checked; a start after the end is returned as it came.
std::optional<Range> ParseRange(const Json* value) {
  if (value == nullptr) return std::nullopt;
  const std::optional<Position> start = ParsePosition(Member(*value, "start"));
  const std::optional<Position> end = ParsePosition(Member(*value, "end"));
  if (!start || !end) return std::nullopt;
  return Range{*start, *end};
}

Json PositionJson(Position position) {
  return {{"line", position.line}, {"character", position.character}};
}

Json RangeJson(const Range& range) {
  return {{"start", PositionJson(range.start)}, {"end", PositionJson(range.end)}};
}

}  // namespace vetrasc::lsp
