/*
 * Checks how FrameReader cuts a byte stream into Content-Length frames and how it gets back in
 * step after damage. Describe turns the frames into one string, so a table case compares the
 * outcome of a whole stream at once. Streams go in whole and, unless very long, one byte at a time
 * as well, with the same frames expected both ways. Separate tests cover the largest body allowed
 * and FrameMessage, whose output must read back unchanged.
 */
#include "lsp/message_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vetrasc::lsp {
namespace {

// The frames as one line: each body in brackets, each dropped message by
// what was wrong with it.
std::string Describe(const std::vector<Frame>& frames) {
  std::string text;
  for (const Frame& frame : frames) {
    switch (frame.status) {
      case FrameStatus::Body:
        text += "[" + frame.body + "]";
        break;
      case FrameStatus::MissingLength:
        text += "<no length>";
        break;
      case FrameStatus::HeaderTooLong:
        text += "<long header>";
        break;
      case FrameStatus::BodyTooLarge:
        // Only the length is shown, which keeps the expected string short even for a body of
        // 67108865 bytes.
        text += "<large body " + std::to_string(frame.bodyLength) + ">";
        break;
    }
  }
  return text;
}

std::string ReadWhole(const std::string& stream) {
  FrameReader reader;
  std::vector<Frame> frames;
  reader.Feed(stream, frames);
  return Describe(frames);
}

// One reader gets a single byte per call, so line ends, header fields and bodies are split between
// calls and it must carry its state across them.
std::string ReadByteByByte(const std::string& stream) {
  FrameReader reader;
  std::vector<Frame> frames;
  for (const char c : stream) reader.Feed(std::string_view(&c, 1), frames);
  return Describe(frames);
}

struct FramingCase {
  const char* name;
  std::string stream;
  const char* frames;
};

// Follows damaged input in many cases: [next] in the result shows that the reader found the start
// of the following message again.
const std::string kNext = "Content-Length: 4\r\n\r\nnext";

TEST(MessageFramingTest, SplitsStreams) {
  // Lengths count bytes, line ends included: the body that looks like a header has 17 + 4 + 2 =
  // 23. A frame still unfinished when the stream ends gives nothing, not an error.
  const FramingCase cases[] = {
      {"one message", "Content-Length: 2\r\n\r\n{}", "[{}]"},
      {"two in a row", "Content-Length: 1\r\n\r\naContent-Length: 2\r\n\r\nbc", "[a][bc]"},
      {"field name in any case, other fields skipped",
       "content-type: application/vscode-jsonrpc\r\nCONTENT-LENGTH:3\r\n\r\nabc", "[abc]"},
      {"blanks around the length", "Content-Length: \t 3 \t\r\n\r\nabc", "[abc]"},
      {"line feeds alone", "Content-Length: 3\n\nabc", "[abc]"},
      {"stray blank lines between messages", "\r\n\r\nContent-Length: 1\r\n\r\nx", "[x]"},
      {"empty body", "Content-Length: 0\r\n\r\n" + kNext, "[][next]"},
      {"body holds line feeds and headers", "Content-Length: 23\r\n\r\nContent-Length: 1\r\n\r\nab",
       "[Content-Length: 1\r\n\r\nab]"},
      {"no length field", "Content-Type: x\r\n\r\n" + kNext, "<no length>[next]"},
      {"length not a number", "Content-Length: 12a\r\n\r\n" + kNext, "<no length>[next]"},
      {"negative length", "Content-Length: -4\r\n\r\n" + kNext, "<no length>[next]"},
      {"empty length", "Content-Length:\r\n\r\n" + kNext, "<no length>[next]"},
      {"length of 30 digits", "Content-Length: " + std::string(30, '9') + "\r\n\r\n" + kNext,
       "<no length>[next]"},
      // The rest of the body then reads as a header line that ends in the
      // next message's length field.
      {"length too short", "Content-Length: 2\r\n\r\n{\"a\":1}" + kNext, "[{\"][next]"},
      {"garbage before a header", "garbage" + kNext, "[next]"},
      {"header of a million bytes",
       "X-Padding: " + std::string(1000000, 'x') + "\r\nContent-Length: 3\r\n\r\nabc" + kNext,
       "<long header>[next]"},
      {"a million header lines without a length",
       [] {
         // Each line is short, but 100000 of them at 11 bytes make 1100000, so the limit must hold
         // for the header as a whole.
         std::string lines;
         for (int i = 0; i < 100000; ++i) lines += "X: 123456\r\n";
         return lines;
       }() +
           "\r\n" + kNext,
       "<long header>[next]"},
      {"body over the limit",
       "Content-Length: 67108865\r\n\r\n" + std::string(67108865, 'x') + kNext,
       "<large body 67108865>[next]"},
      {"cut short at the end", "Content-Length: 10\r\n\r\nabc", ""},
  };
  for (const FramingCase& c : cases) {
    EXPECT_EQ(ReadWhole(c.stream), c.frames) << c.name;
    // Leaves out only the stream with the 64 MiB body; the headers of about a million bytes still
    // go in byte by byte.
    if (c.stream.size() < 2000000) {
      EXPECT_EQ(ReadByteByByte(c.stream), c.frames) << c.name;
    }
  }
}

// The limit is inclusive: a body of exactly kMaxBodyBytes is kept, here with header and body fed
// in separate calls.
TEST(MessageFramingTest, LargestBodyIsKept) {
  const std::string body(kMaxBodyBytes, 'x');
  FrameReader reader;
  std::vector<Frame> frames;
  reader.Feed("Content-Length: " + std::to_string(kMaxBodyBytes) + "\r\n\r\n", frames);
  reader.Feed(body, frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].status, FrameStatus::Body);
  EXPECT_EQ(frames[0].body.size(), kMaxBodyBytes);
}

TEST(MessageFramingTest, FramedMessageReadsBack) {
  // The last two escapes are one character in UTF-8 but two bytes, so the length is 38 although
  // the body has 37 characters.
  const std::string body = "{\"jsonrpc\":\"2.0\",\"id\":1,\"result\":\"\xC3\xA9\"}";
  EXPECT_EQ(FrameMessage(body), "Content-Length: 38\r\n\r\n" + body);
  EXPECT_EQ(ReadWhole(FrameMessage(body) + FrameMessage("")), "[" + body + "][]");
}

}  // namespace
}  // namespace vetrasc::lsp
