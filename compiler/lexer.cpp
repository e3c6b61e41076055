// The lexer: one token of lookahead, read in place from the caller's text.
#include <cstring>

#include "compiler/ascii.h"
#include "compiler/script_compiler.h"

namespace vetrasc {
namespace {

// What a token may hold is fixed by its first character.
enum class CharClass { Number, Word, Symbol };

CharClass ClassOf(unsigned char first) {
  if (IsDigit(first)) return CharClass::Number;
  if (IsLetter(first)) return CharClass::Word;
  return CharClass::Symbol;
}

// A symbol token is one character long, so only the first is accepted.
bool Accepts(CharClass tokenClass, unsigned char c) {
  switch (tokenClass) {
    case CharClass::Number:
      return IsDigit(c) || c == '.';
    case CharClass::Word:
      return IsLetter(c) || IsDigit(c);
    case CharClass::Symbol:
      return false;
  }
  return false;
}

TokenKind WordKind(const char* text) {
  // Most comparisons fail at the first character; test it before the rest.
  const unsigned char first = FoldCase(static_cast<unsigned char>(text[0]));
  for (const TokenText& entry : kTokenTexts) {
    if (first == FoldCase(static_cast<unsigned char>(entry.text[0])) &&
        EqualsIgnoreCase(text + 1, entry.text + 1)) {
      return entry.kind;
    }
  }
  return TokenKind::Identifier;
}

// Line counts wrap instead of overflowing on texts of more than 2^31 lines.
int32_t Step(int32_t line, int32_t delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(line) + static_cast<uint32_t>(delta));
}

}  // namespace

bool ScriptCompiler::ReadChar(char& c) {
  if (cursor >= end) {
    c = '\0';
    return false;
  }
  c = *cursor++;
  if (c == '\n') line = Step(line, 1);
  return true;
}

bool ScriptCompiler::UnreadChar() {
  if (cursor <= start) return false;
  --cursor;
  if (*cursor == '\n') line = Step(line, -1);
  return true;
}

bool ScriptCompiler::NextToken() {
  tokenText[0] = '\0';
  char first;
  if (!SkipToToken(first)) return false;
  CollectToken(first);
  tokenLine = line;
  tokenKind = IsDigit(static_cast<unsigned char>(first)) ? TokenKind::Number : WordKind(tokenText);
  return true;
}

bool ScriptCompiler::SkipToToken(char& first) {
  while (ReadChar(first)) {
    if (first == '#') {
      // A comment runs up to and including the next line feed.
      const void* lineFeed = std::memchr(cursor, '\n', static_cast<size_t>(end - cursor));
      if (lineFeed == nullptr) {
        cursor = end;
        return false;
      }
      cursor = static_cast<const char*>(lineFeed) + 1;
      line = Step(line, 1);
    } else if (!IsWhitespace(static_cast<unsigned char>(first))) {
      return true;
    }
  }
  return false;
}

void ScriptCompiler::CollectToken(char first) {
  const CharClass tokenClass = ClassOf(static_cast<unsigned char>(first));
  uint32_t length = 0;
  char c = first;
  for (;;) {
    // Characters past the limit are consumed but dropped.
    if (length < kMaxTokenLength) tokenText[length++] = c;
    if (!ReadChar(c)) break;
    if (!Accepts(tokenClass, static_cast<unsigned char>(c))) {
      UnreadChar();
      break;
    }
  }
  tokenText[length] = '\0';
}

}  // namespace vetrasc
