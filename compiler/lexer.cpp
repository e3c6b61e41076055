// The lexer: one token of lookahead, read in place from the caller's text.
#include "compiler/lexer.h"

#include <algorithm>
#include <cstring>

#include "vocabulary/ascii.h"
#include "vocabulary/token_text.h"

namespace vetrasc {
namespace {

// What a token may hold is fixed by its first character.
enum class CharClass { Number, Word, Symbol };

CharClass ClassOf(unsigned char first) {
  if (IsDigit(first)) return CharClass::Number;
  if (IsLetter(first)) return CharClass::Word;
  return CharClass::Symbol;
}

// A symbol token is one character long, so only words and numbers grow.
bool Accepts(CharClass tokenClass, unsigned char c) {
  return tokenClass == CharClass::Number ? IsDigit(c) || c == '.' : IsLetter(c) || IsDigit(c);
}

// Consumes the rest of the token whose first character is just before
// `cursor` and copies it into `text`, cut to its first kMaxTokenLength
// characters. No token holds a line feed, so the line stays as it is.
size_t CollectToken(CharClass tokenClass, const char*& cursor, const char* end,
                    char (&text)[kMaxTokenLength + 1]) {
  const char* tokenStart = cursor - 1;
  if (tokenClass != CharClass::Symbol) {
    while (cursor < end && Accepts(tokenClass, static_cast<unsigned char>(*cursor))) ++cursor;
  }
  const size_t length = std::min(static_cast<size_t>(cursor - tokenStart), size_t{kMaxTokenLength});
  std::memcpy(text, tokenStart, length);
  text[length] = '\0';
  return length;
}

TokenKind KindOf(CharClass tokenClass, const char* text, size_t length) {
  switch (tokenClass) {
    case CharClass::Number:
      return TokenKind::Number;
    case CharClass::Word:
      return KindOfWord({text, length});
    case CharClass::Symbol:
      break;
  }
  return KindOfSymbol(static_cast<unsigned char>(text[0]));
}

}  // namespace

void Lexer::Reset(std::string_view text, SyntaxObserver* tokens) {
  observer = tokens;
  start = text.data();
  const void* nul = text.empty() ? nullptr : std::memchr(start, '\0', text.size());
  end = nul != nullptr ? static_cast<const char*>(nul) : start + text.size();
  cursor = start;
  tokenStart = start;
  tokenLength = 0;
  tokenText[0] = '\0';
  tokenKind = TokenKind::Invalid;
  line = 0;
  tokenLine = 0;
  tokenEnd = 0;
  previousEnd = 0;
}

bool Lexer::ReadChar(char& c) {
  if (cursor >= end) {
    c = '\0';
    return false;
  }
  c = *cursor++;
  if (c == '\n') ++line;
  return true;
}

bool Lexer::NextToken() {
  previousEnd = tokenEnd;
  tokenText[0] = '\0';
  char first;
  if (!SkipToToken(first)) {
    tokenStart = end;
    tokenLength = 0;
    return false;
  }
  tokenStart = cursor - 1;
  const CharClass tokenClass = ClassOf(static_cast<unsigned char>(first));
  const size_t length = CollectToken(tokenClass, cursor, end, tokenText);
  tokenLength = static_cast<size_t>(cursor - tokenStart);
  tokenLine = line;
  tokenEnd = static_cast<size_t>(cursor - start);
  tokenKind = KindOf(tokenClass, tokenText, length);
  if (observer != nullptr) observer->Token(tokenKind, {CurrentOffset(), tokenLength});
  return true;
}

// The comment from `commentStart` to the cursor, without the "\r" of a "\r\n".
void Lexer::TellComment(const char* commentStart) {
  const char* commentEnd = cursor;
  if (commentEnd < end && commentEnd[-1] == '\r') --commentEnd;
  observer->Comment({static_cast<size_t>(commentStart - start),
                     static_cast<size_t>(commentEnd - commentStart)});
}

bool Lexer::SkipToToken(char& first) {
  while (ReadChar(first)) {
    if (first == '#') {
      // A comment runs up to and including the next line feed.
      const char* commentStart = cursor - 1;
      const void* lineFeed = std::memchr(cursor, '\n', static_cast<size_t>(end - cursor));
      cursor = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : end;
      if (observer != nullptr) TellComment(commentStart);
      if (lineFeed == nullptr) return false;
      ++cursor;
      ++line;
    } else if (!IsWhitespace(static_cast<unsigned char>(first))) {
      return true;
    }
  }
  return false;
}

}  // namespace vetrasc
