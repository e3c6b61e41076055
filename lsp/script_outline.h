// What a script's text holds, as the compiler reads it: its tokens with the
// section each stands in, its comments, the parameters it declares, and what
// every name resolves to. Built on the compiler's own lexer and name lookup,
// so that the editor and the compiler never disagree. Tokens are read one at
// a time, so that no feature holds more than one token of a huge document.
#ifndef VETRASC_LSP_SCRIPT_OUTLINE_H_
#define VETRASC_LSP_SCRIPT_OUTLINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/lexer.h"
#include "vocabulary/token_kind.h"

namespace vetrasc::lsp {

/// Where a token stands: the section of the last section keyword at or
/// before it, so that a script being typed still has its sections.
enum class Section { None, UserParams, Input, Output, Body, End };

/// A token, or a comment (from "#" to the end of its line).
struct ScriptToken {
  bool comment = false;
  TokenKind kind = TokenKind::Invalid;  // for a token
  size_t offset = 0;
  size_t length = 0;      // in the text, however long
  std::string_view text;  // as the compiler reads it: cut to kMaxTokenLength
  Section section = Section::None;
  bool closesDeclaration = false;  // the ";" that ends a header declaration
};

/// Reads a script's tokens and comments in text order.
class ScriptScanner {
 public:
  /// `text` ends at its first NUL, as a script does, and must outlive the
  /// scanner.
  explicit ScriptScanner(std::string_view text);
  /// Makes the next token or comment current; false at the end.
  bool Next();
  const ScriptToken& Current() const { return current; }

 private:
  bool NextComment();
  void ReadToken();

  std::string_view text;
  Lexer lexer;
  ScriptToken current;
  ScriptToken pending;  // the token after the comments still to give
  bool hasPending = false;
  size_t gapStart = 0;  // where the text after the last token starts
  size_t gapEnd = 0;    // where the pending token starts
  Section section = Section::None;
  bool declarationOpen = false;
};

/// A parameter the compiler declares.
struct ParamDeclaration {
  std::string name;
  size_t offset = 0;  // of its token
  size_t length = 0;
};

/// The parameters in declaration order, as the compiler declares them: only
/// when the script starts with UserParams, and up to the first name it
/// rejects.
std::vector<ParamDeclaration> DeclaredParams(std::string_view text);

/// What a name in the statements means.
enum class NameKind { Unknown, Builtin, Matrix, BadMatrix, Param, Function };

struct NameMeaning {
  NameKind kind = NameKind::Unknown;
  uint8_t reg = 0;           // Builtin, Matrix, Param
  uint32_t matrixIndex = 0;  // Matrix, BadMatrix: row * 10 + column
  size_t param = 0;          // Param: index in the parameters
  uint8_t function = 0;      // Function
};

/// Resolves `name` (a token's text) as the compiler does: built-in
/// variables, then matrix names, then parameters, then functions.
NameMeaning ResolveName(std::string_view name, const std::vector<ParamDeclaration>& params);

/// The token that holds byte `offset`, or else the one that ends right at
/// it; false when there is none. Comments do not count.
bool FindTokenAt(std::string_view text, size_t offset, ScriptToken& token);

/// The value of the numeric literal at `offset` and its index in the
/// constant pool, which holds the statements' distinct values in order of
/// first appearance; an index of kMaxConstants or more is past the pool.
struct ConstantSlot {
  float value = 0;
  size_t index = 0;
};
ConstantSlot ConstantAt(std::string_view text, size_t offset);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_SCRIPT_OUTLINE_H_
