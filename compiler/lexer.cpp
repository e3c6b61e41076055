// The lexer: one token of lookahead, read in place from the caller's text.
#include "compiler/lexer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <string>

#include "vocabulary/ascii.h"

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

constexpr size_t kTokenTextCount = std::size(kTokenTexts);
static_assert(kTokenTextCount <= 32, "word candidates are a 32-bit mask");

// kTokenTexts arranged for lookup, at compile time: a symbol maps straight to
// its kind, and a word is compared only with the words of the table that
// share its first letter and its length.
struct TokenIndex {
  TokenKind symbolKinds[256];
  uint32_t wordsByLetter[26];
  size_t lengths[kTokenTextCount];
};

constexpr TokenIndex BuildTokenIndex() {
  TokenIndex index{};
  for (TokenKind& kind : index.symbolKinds) kind = TokenKind::Identifier;
  for (size_t i = 0; i < kTokenTextCount; ++i) {
    const char* text = kTokenTexts[i].text;
    index.lengths[i] = std::char_traits<char>::length(text);
    const unsigned char first = FoldCase(static_cast<unsigned char>(text[0]));
    if (IsLetter(first)) {
      index.wordsByLetter[first - 'a'] |= 1u << i;
    } else {
      index.symbolKinds[first] = kTokenTexts[i].kind;
    }
  }
  return index;
}

constexpr TokenIndex kTokenIndex = BuildTokenIndex();

TokenKind WordKind(const char* text, size_t length) {
  uint32_t candidates =
      kTokenIndex.wordsByLetter[FoldCase(static_cast<unsigned char>(text[0])) - 'a'];
  for (; candidates != 0; candidates &= candidates - 1) {
    const int i = std::countr_zero(candidates);
    if (kTokenIndex.lengths[i] == length && EqualsIgnoreCase(text + 1, kTokenTexts[i].text + 1)) {
      return kTokenTexts[i].kind;
    }
  }
  return TokenKind::Identifier;
}

TokenKind KindOf(CharClass tokenClass, const char* text, size_t length) {
  switch (tokenClass) {
    case CharClass::Number:
      return TokenKind::Number;
    case CharClass::Word:
      return WordKind(text, length);
    case CharClass::Symbol:
      break;
  }
  return kTokenIndex.symbolKinds[static_cast<unsigned char>(text[0])];
}

}  // namespace

void Lexer::Reset(std::string_view text) {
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
  return true;
}

bool Lexer::SkipToToken(char& first) {
  while (ReadChar(first)) {
    if (first == '#') {
      // A comment runs up to and including the next line feed.
      const void* lineFeed = std::memchr(cursor, '\n', static_cast<size_t>(end - cursor));
      if (lineFeed == nullptr) {
        cursor = end;
        return false;
      }
      cursor = static_cast<const char*>(lineFeed) + 1;
      ++line;
    } else if (!IsWhitespace(static_cast<unsigned char>(first))) {
      return true;
    }
  }
  return false;
}

}  // namespace vetrasc
