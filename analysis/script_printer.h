// The one layout of a script, which the formatter prints a script's own tokens
// and comments in and the decompiler the tokens it rebuilds: each declaration
// and each statement on a line of its own, and "BeginScript" and "EndScript"
// on theirs, none indented; one space around binary operators and "=", after
// a comma and after a keyword; none inside parentheses, after a unary minus
// or before a function's "(". The printer decides only where spaces and line
// ends go: the tokens, their spelling and their order are the caller's.
#ifndef VETRASC_ANALYSIS_SCRIPT_PRINTER_H_
#define VETRASC_ANALYSIS_SCRIPT_PRINTER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "vocabulary/token_kind.h"

namespace vetrasc {

class ScriptPrinter {
 public:
  /// Appends a token spelt `text`, after the space or the line end the token
  /// before calls for; returns where its text starts in the output.
  size_t Token(TokenKind kind, std::string_view text);
  /// Appends a token right after the one before, with nothing between: a
  /// parameter the script declares in one word with the one before, as the
  /// "my", "_" and "var" of "my_var".
  size_t Glued(TokenKind kind, std::string_view text);
  /// Appends a comment, from its "#" to its line's end: after the token
  /// before on that token's line when `trailing`, else on a line of its own.
  void Comment(std::string_view comment, bool trailing);
  /// Leaves one blank line before the next line that starts; a token that
  /// goes on the line it is on drops the request.
  void BlankLine() { blankLine = true; }
  /// Appends `text` as it is: what follows "EndScript".
  void Rest(std::string_view text) { out.append(text); }

  /// The output so far.
  const std::string& Text() const { return out; }
  std::string Take() { return std::move(out); }

 private:
  std::string_view SpaceBefore(TokenKind kind) const;
  void StartLine();
  size_t Append(TokenKind kind, std::string_view text);

  std::string out;
  TokenKind previous = TokenKind::Invalid;  // the last token, on whatever line
  bool previousIsUnary = false;             // it is a unary minus
  bool lineOpen = false;                    // the current line holds something
  bool lineEnds = false;                    // it ends before the next token
  bool blankLine = false;
};

}  // namespace vetrasc

#endif  // VETRASC_ANALYSIS_SCRIPT_PRINTER_H_
