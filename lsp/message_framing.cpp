/*
 * Cuts a byte stream into messages with a small state machine. Feed hands the remaining bytes to
 * the step for the current state, which returns how many it used. Lines gather until a blank one
 * ends the header; EndHeader then has the body read or skipped, or reports a missing length. All
 * progress is kept in the reader, so a message may be split at any byte.
 */
#include "lsp/message_framing.h"

#include <algorithm>

#include "vocabulary/ascii.h"

namespace vetrasc::lsp {
namespace {

constexpr char kLengthField[] = "content-length:";
constexpr size_t kLengthFieldSize = sizeof kLengthField - 1;
// Of a longer header line only this tail is kept: enough for a length field
// that follows garbage on the same line, as after a body that was cut short.
constexpr size_t kLineTail = 1024;
// More digits than any length a stream could deliver.
constexpr size_t kMaxLengthDigits = 18;
// A declared body is reserved up to this size; the rest grows as it arrives.
constexpr size_t kMaxReserve = 1 << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// `text` must hold at least kLengthFieldSize bytes; the loop bound in ParseLengthField sees to
// that.
bool IsLengthField(std::string_view text) {
  for (size_t i = 0; i < kLengthFieldSize; ++i) {
    if (FoldCase(static_cast<unsigned char>(text[i])) !=
        static_cast<unsigned char>(kLengthField[i])) {
      return false;
    }
  }
  return true;
}

// The value of the last length field in `line`, which may follow garbage.
bool ParseLengthField(std::string_view line, uint64_t& length) {
  size_t field = std::string_view::npos;
  for (size_t i = 0; i + kLengthFieldSize <= line.size(); ++i) {
    if (IsLengthField(line.substr(i))) field = i;
  }
  if (field == std::string_view::npos) return false;
  std::string_view value = line.substr(field + kLengthFieldSize);
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  // Eighteen digits stay below 10^18, so the sum below cannot overflow 64 bits. `length` is
  // written only once every character has proved a digit.
  if (value.empty() || value.size() > kMaxLengthDigits) return false;
  uint64_t parsed = 0;
  for (const char c : value) {
    if (!IsDigit(static_cast<unsigned char>(c))) return false;
    parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
  }
  length = parsed;
  return true;
}

}  // namespace

void FrameReader::Feed(std::string_view bytes, std::vector<Frame>& frames) {
  while (!bytes.empty()) {
    size_t used = 0;
    switch (state) {
      case State::Header:
        used = FeedHeader(bytes, frames);
        break;
      case State::Body:
        used = FeedBody(bytes, frames);
        break;
      case State::Skip:
        used = FeedSkip(bytes, frames);
        break;
    }
    // A step uses no bytes only when Skip has nothing left, and it then returns to Header, so the
    // loop still advances.
    bytes.remove_prefix(used);
  }
}

size_t FrameReader::FeedHeader(std::string_view bytes, std::vector<Frame>& frames) {
  const size_t lineFeed = bytes.find('\n');
  const size_t used = lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
  // The line feed is counted but not stored: found at 5, `used` is 6 and 5 bytes are appended.
  // Without one, the whole piece is.
  line.append(bytes.substr(0, std::min(used, lineFeed)));
  // Trimming waits for twice the tail, so bytes fed singly do not shift the string each time.
  if (line.size() > 2 * kLineTail) line.erase(0, line.size() - kLineTail);
  headerBytes += used;
  if (lineFeed != std::string_view::npos) EndHeaderLine(frames);
  return used;
}

void FrameReader::EndHeaderLine(std::vector<Frame>& frames) {
  // Stripped here because CR and LF may arrive in different pieces.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) {
    uint64_t value = 0;
    if (ParseLengthField(line, value)) {
      hasLength = true;
      length = value;
    }
    line.clear();
    return;
  }
  // A blank line before any field is stray; between messages it is harmless.
  if (headerBytes <= 2) {
    // Two bytes are a lone CRLF, one a lone LF; a field line before the blank one makes at least
    // three.
    StartHeader();
    return;
  }
  EndHeader(frames);
}

void FrameReader::EndHeader(std::vector<Frame>& frames) {
  const bool tooLong = headerBytes > kMaxHeaderBytes;
  if (!hasLength) {
    frames.push_back({tooLong ? FrameStatus::HeaderTooLong : FrameStatus::MissingLength, {}, 0});
    StartHeader();
    return;
  }
  if (tooLong || length > kMaxBodyBytes) {
    skipStatus = tooLong ? FrameStatus::HeaderTooLong : FrameStatus::BodyTooLarge;
    frames.push_back({skipStatus, {}, length});
    state = State::Skip;
    remaining = length;
    return;
  }
  state = State::Body;
  remaining = length;
  body.clear();
  body.reserve(static_cast<size_t>(std::min<uint64_t>(length, kMaxReserve)));
  // Feed's loop ends with the piece, so an empty body is delivered now instead of waiting for more
  // bytes.
  if (remaining == 0) FeedBody({}, frames);
}

size_t FrameReader::FeedBody(std::string_view bytes, std::vector<Frame>& frames) {
  const size_t used = static_cast<size_t>(std::min<uint64_t>(bytes.size(), remaining));
  body.append(bytes.substr(0, used));
  remaining -= used;
  if (remaining == 0) {
    frames.push_back({FrameStatus::Body, std::move(body), 0});
    // A moved-from string has unspecified content, so it is replaced by an empty one.
    body = std::string();
    StartHeader();
  }
  return used;
}

size_t FrameReader::FeedSkip(std::string_view bytes, std::vector<Frame>&) {
  const size_t used = static_cast<size_t>(std::min<uint64_t>(bytes.size(), remaining));
  remaining -= used;
  if (remaining == 0) StartHeader();
  return used;
}

void FrameReader::StartHeader() {
  state = State::Header;
  line.clear();
  headerBytes = 0;
  hasLength = false;
  length = 0;
}

std::string FrameMessage(std::string_view body) {
  std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  message.append(body);
  return message;
}

}  // namespace vetrasc::lsp
