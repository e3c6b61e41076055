// The protocol's shared vocabulary: JSON-RPC error codes, and reading and
// writing the positions, ranges and members that every handler uses. Readers
// check every type, so no malformed message reaches a handler as an
// exception.
#ifndef VETRASC_LSP_PROTOCOL_H_
#define VETRASC_LSP_PROTOCOL_H_

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/text_positions.h"

namespace vetrasc::lsp {

using Json = nlohmann::json;

enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,  // a valid request the server declines, with the reason
};

// Real messages nest a few levels (initialize's capabilities about ten); a
// deeper one is refused before the parser spends memory on every level.
constexpr size_t kMaxJsonNesting = 64;

/// True when the arrays and objects of the JSON text `json` nest deeper than
/// `limit`. Looks at the brackets outside strings only, and validates nothing.
bool NestsDeeperThan(std::string_view json, size_t limit);

/// The compact text of `value`; bytes that are not UTF-8 become U+FFFD.
std::string Serialize(const Json& value);

/// The member `key` of `object`, or null when `object` is no object or lacks it.
const Json* Member(const Json& object, std::string_view key);
/// The string member `key`, or null.
const std::string* StringMember(const Json& object, std::string_view key);
/// The integer member `key`.
std::optional<int64_t> IntegerMember(const Json& object, std::string_view key);
/// params.textDocument.uri.
const std::string* DocumentUri(const Json& params);

std::optional<Position> ParsePosition(const Json* value);
std::optional<Range> ParseRange(const Json* value);
Json PositionJson(Position position);
Json RangeJson(const Range& range);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_PROTOCOL_H_
