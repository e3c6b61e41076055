/*
 * Scans a script into tokens by hand, then works out the usage flags from that token list alone.
 * ReferenceTokens loops over SkipToToken, which moves the position and line count to the next
 * token, TokenEnd, which finds where it stops, and KindOf, which classifies its text.
 * ReferenceFlags takes such a list, walks the body and asks the name helpers about each identifier
 * that is not assigned to. No state outlives a call.
 */
#include "fuzz/reference_model.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "compiler/lexer.h"
#include "format/compiled_format.h"

namespace vetrasc {
namespace {

// Character classes of the "C" locale, on unsigned byte values; written out
// again rather than shared, so that the comparison means something.
bool Space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool Digit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool Letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

TokenKind KindOf(const std::string& text, bool number) {
  if (number) return TokenKind::Number;
  // The first spelling that matches wins, in any letter case; a text the table lacks is an
  // Identifier, even a lone symbol.
  for (const TokenSpelling& entry : kTokenTexts) {
    if (SameIgnoringCase(text, entry.text)) return entry.kind;
  }
  return TokenKind::Identifier;
}

// Where the token starting at `start` ends.
size_t TokenEnd(std::string_view text, size_t start) {
  const auto first = static_cast<unsigned char>(text[start]);
  size_t end = start + 1;
  // "1.2.3" is one token, while "12ab" splits into "12" and "ab". A byte that is neither digit nor
  // letter stands alone, so a token has at least one byte and the scan moves on.
  if (Digit(first)) {
    while (end < text.size() && (Digit(text[end]) || text[end] == '.')) ++end;
  } else if (Letter(first)) {
    while (end < text.size() && (Letter(text[end]) || Digit(text[end]))) ++end;
  }
  return end;
}

// Skips whitespace and comments; false at the end of the text.
bool SkipToToken(std::string_view text, size_t& position, int32_t& line) {
  while (position < text.size()) {
    const char c = text[position];
    if (c == '#') {
      const size_t lineFeed = text.find('\n', position);
      if (lineFeed == std::string_view::npos) return false;
      position = lineFeed + 1;
      ++line;
    } else if (Space(c)) {
      line += c == '\n';
      ++position;
    } else {
      return true;
    }
  }
  return false;
}

bool IsTimeName(const std::string& name) {
  return SameIgnoringCase(name, "Time") || SameIgnoringCase(name, "Elapsed");
}

// Built-in names come first in name resolution, so a parameter spelled like
// one of them is never read.
bool IsParamName(const std::string& name, const std::vector<std::string>& paramNames) {
  for (const char* builtin : {"Time", "Elapsed", "LevelOffsetX", "LevelOffsetY", "LevelOffsetZ"}) {
    if (SameIgnoringCase(name, builtin)) return false;
  }
  if (name.size() >= 3 && SameIgnoringCase(name.substr(0, 3), "Mat")) return false;
  for (const std::string& param : paramNames) {
    // Letter case counts here, unlike for the built-ins.
    if (param == name) return true;
  }
  return false;
}

bool IsAssignmentTarget(const std::vector<ReferenceToken>& tokens, size_t index) {
  // In "(x) = 1" the ")" after x is stepped over and the "=" makes x a target; in "y = (x);" the
  // ";" comes first, so x is a read.
  size_t next = index + 1;
  while (next < tokens.size() && tokens[next].kind == TokenKind::RightParen) ++next;
  return next < tokens.size() && tokens[next].kind == TokenKind::EqualSign;
}

}  // namespace

std::vector<ReferenceToken> ReferenceTokens(const char* text) {
  const std::string_view all(text);
  std::vector<ReferenceToken> tokens;
  size_t position = 0;
  int32_t line = 0;
  while (SkipToToken(all, position, line)) {
    const size_t end = TokenEnd(all, position);
    // Only the stored text is cut, and KindOf judges that cut text; position still moves past the
    // whole token, so the rest does not come back as another one.
    std::string tokenText(all.substr(position, std::min<size_t>(end - position, kMaxTokenLength)));
    const bool number = Digit(all[position]);
    tokens.push_back({KindOf(tokenText, number), std::move(tokenText), line});
    position = end;
  }
  return tokens;
}

uint32_t ReferenceFlags(const std::vector<ReferenceToken>& tokens,
                        const std::vector<std::string>& paramNames) {
  // Header tokens cannot be "BeginScript", and the body ends at the first "EndScript".
  size_t i = 0;
  while (i < tokens.size() && tokens[i].kind != TokenKind::BeginScript) ++i;
  uint32_t flags = 0;
  // Without a BeginScript, i is already past the end here and the flags stay 0.
  for (++i; i < tokens.size() && tokens[i].kind != TokenKind::EndScript; ++i) {
    if (tokens[i].kind != TokenKind::Identifier || IsAssignmentTarget(tokens, i)) continue;
    if (IsTimeName(tokens[i].text)) flags |= kUsesTime;
    if (IsParamName(tokens[i].text, paramNames)) flags |= kUsesParams;
  }
  return flags;
}

}  // namespace vetrasc
