/*
 * Builds each text by appending to a fresh string, leaving the arguments untouched.
 */
#include "tests/support/test_text.h"

namespace vetrasc {

std::string Repeat(const std::string& text, size_t count) {
  std::string repeated;
  repeated.reserve(text.size() * count);
  for (size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

std::string WithCrLf(const std::string& text) {
  std::string converted;
  // Enough for the worst case, a text of line feeds alone.
  converted.reserve(text.size() * 2);
  for (char c : text) {
    // An existing "\r\n" becomes "\r\r\n", so pass text with bare line feeds.
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  // An empty list gives "", one empty line gives "\n".
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace vetrasc
