// Content-Length framing of JSON-RPC messages on a byte stream:
//
//   Content-Length: 52\r\n        header fields, one per line; only
//   Content-Type: ...\r\n          Content-Length counts, the rest are skipped
//   \r\n                           a blank line ends the header
//   {"jsonrpc":"2.0",...}          exactly Content-Length bytes of body
//
// The reader never holds more than one body of at most kMaxBodyBytes and one
// header line, whatever the stream holds, and it always reads on: a faulty
// message is reported and dropped, and the next header is looked for.
#ifndef VETRASC_LSP_MESSAGE_FRAMING_H_
#define VETRASC_LSP_MESSAGE_FRAMING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vetrasc::lsp {

// Real headers are a few dozen bytes; a longer one is garbage or hostile.
constexpr size_t kMaxHeaderBytes = size_t{64} * 1024;
// Larger than any script an editor sends; a larger body is skipped unread.
constexpr uint64_t kMaxBodyBytes = uint64_t{64} * 1024 * 1024;

/// What the reader made of one message.
enum class FrameStatus {
  Body,           // a whole body
  MissingLength,  // a header without a usable Content-Length
  HeaderTooLong,  // a header over kMaxHeaderBytes; its body was skipped
  BodyTooLarge,   // a body over kMaxBodyBytes, skipped without being kept
};

struct Frame {
  FrameStatus status = FrameStatus::Body;
  std::string body;         // for FrameStatus::Body
  uint64_t bodyLength = 0;  // the declared length, for FrameStatus::BodyTooLarge
};

/// Splits a byte stream into messages, fed in pieces of any size.
class FrameReader {
 public:
  /// Consumes `bytes` and appends every message they complete to `frames`.
  void Feed(std::string_view bytes, std::vector<Frame>& frames);

 private:
  enum class State { Header, Body, Skip };

  size_t FeedHeader(std::string_view bytes, std::vector<Frame>& frames);
  size_t FeedBody(std::string_view bytes, std::vector<Frame>& frames);
  size_t FeedSkip(std::string_view bytes, std::vector<Frame>& frames);
  void EndHeaderLine(std::vector<Frame>& frames);
  void EndHeader(std::vector<Frame>& frames);
  void StartHeader();

  State state = State::Header;
  std::string line;        // the header line being read, or its tail
  size_t headerBytes = 0;  // bytes of the current header so far
  bool hasLength = false;
  uint64_t length = 0;
  std::string body;
  uint64_t remaining = 0;  // bytes of body still to read or skip
  FrameStatus skipStatus = FrameStatus::BodyTooLarge;
};

/// The body with its header, ready to write.
std::string FrameMessage(std::string_view body);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_MESSAGE_FRAMING_H_
