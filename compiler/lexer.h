// The lexer: turns a script text into tokens, one at a time, in place.
#ifndef VETRASC_COMPILER_LEXER_H_
#define VETRASC_COMPILER_LEXER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/syntax_observer.h"
#include "vocabulary/token_kind.h"

namespace vetrasc {

/// Reads tokens from a text it does not own, with one token of lookahead and
/// the line count every diagnostic shows. Reports nothing: an unknown word or
/// character is an Identifier, and the end of the text is a false NextToken.
class Lexer {
 public:
  /// Starts over on `text`, which ends at its first NUL; no token is current.
  /// `tokens`, if any, is told each token as it becomes current and each
  /// comment the lexer passes over.
  void Reset(std::string_view text, SyntaxObserver* tokens = nullptr);
  /// Makes the next token current; false at the end of the text, where the
  /// text becomes empty, the kind stays that of the last token and the
  /// token's place is the end of the text, 0 bytes long.
  bool NextToken();

  TokenKind CurrentKind() const { return tokenKind; }
  /// NUL-terminated, cut to kMaxTokenLength characters.
  const char* CurrentText() const { return tokenText; }
  /// The characters of CurrentText() where they stand in the text, so valid
  /// for as long as the text is.
  std::string_view CurrentSource() const {
    return {tokenStart, std::min(tokenLength, size_t{kMaxTokenLength})};
  }
  /// Zero-based line of the current token: the line feeds before the cursor;
  /// at the end of the text, those of the whole text.
  int64_t CurrentLine() const { return line; }
  /// Line of the last token read; at the end of the text, that of the last one.
  int64_t TokenLine() const { return tokenLine; }
  /// Where the last token read ends in the text, in bytes; at the end of the
  /// text, where the last one ends.
  size_t TokenEnd() const { return tokenEnd; }
  /// Where the token before the current one ends; at the end of the text,
  /// where the last one ends.
  size_t PreviousEnd() const { return previousEnd; }
  /// Where the current token starts in the text, in bytes.
  size_t CurrentOffset() const { return static_cast<size_t>(tokenStart - start); }
  /// The current token's length in the text, however long (not cut).
  size_t CurrentLength() const { return tokenLength; }

 private:
  bool ReadChar(char& c);
  bool SkipToToken(char& first);
  void TellComment(const char* commentStart);

  const char* start = nullptr;
  const char* end = nullptr;
  const char* cursor = nullptr;
  const char* tokenStart = nullptr;
  size_t tokenLength = 0;
  char tokenText[kMaxTokenLength + 1] = {};
  TokenKind tokenKind = TokenKind::Invalid;
  int64_t line = 0;
  int64_t tokenLine = 0;
  size_t tokenEnd = 0;
  size_t previousEnd = 0;
  SyntaxObserver* observer = nullptr;
};

}  // namespace vetrasc

#endif  // VETRASC_COMPILER_LEXER_H_
