/*
 * Reads a script through the compiler's lexer and answers questions about its tokens, parameters,
 * names and constants. ScriptScanner recovers comments by searching the gaps between the lexer's
 * tokens, and tracks the section as it goes. The lookup functions each run a fresh scanner from
 * the start of the text, so they keep no state between calls and cost a scan up to the point they
 * need.
 */
#include "lsp/script_outline.h"

#include <algorithm>
#include <cstring>

#include "format/compiled_format.h"
#include "vocabulary/name_lookup.h"
#include "vocabulary/number_text.h"

namespace vetrasc::lsp {
namespace {

// Tokens other than section keywords stay in the section already open.
Section SectionOf(TokenKind kind, Section current) {
  switch (kind) {
    case TokenKind::UserParams:
      return Section::UserParams;
    case TokenKind::Input:
      return Section::Input;
    case TokenKind::Output:
      return Section::Output;
    case TokenKind::BeginScript:
      return Section::Body;
    case TokenKind::EndScript:
      return Section::End;
    default:
      return current;
  }
}

bool IsDeclaration(Section section) {
  return section == Section::UserParams || section == Section::Input || section == Section::Output;
}

}  // namespace

ScriptScanner::ScriptScanner(std::string_view script) : text(script.substr(0, script.find('\0'))) {
  lexer.Reset(text);
}

bool ScriptScanner::Next() {
  // A token read from the lexer waits in `pending` until the comments before it are given. For "a
  // # x\nb", reading "b" at 6 sets the gap to bytes 1 to 6; the comment at 2 comes out first, then
  // "b". After the last token the gap is stretched to the end of the text, for trailing comments.
  for (;;) {
    if (NextComment()) return true;
    if (hasPending) {
      current = pending;
      hasPending = false;
      gapStart = gapEnd = current.offset + current.length;
      return true;
    }
    if (lexer.NextToken()) {
      ReadToken();
    } else if (gapEnd < text.size()) {
      gapEnd = text.size();
    } else {
      return false;
    }
  }
}

// A comment in the text between the last token given and the next one.
bool ScriptScanner::NextComment() {
  const size_t hash = text.substr(gapStart, gapEnd - gapStart).find('#');
  if (hash == std::string_view::npos) return false;
  const size_t start = gapStart + hash;
  // With no line feed left, find gives npos and the comment runs to the end of the gap.
  size_t end = std::min(text.find('\n', start), gapEnd);
  gapStart = end;
  if (end > start && text[end - 1] == '\r') --end;
  current = ScriptToken{};
  current.comment = true;
  current.offset = start;
  current.length = end - start;
  current.text = text.substr(start, current.length);
  current.section = section;
  return true;
}

void ScriptScanner::ReadToken() {
  pending = ScriptToken{};
  pending.kind = lexer.CurrentKind();
  pending.offset = lexer.CurrentOffset();
  pending.length = lexer.CurrentLength();
  pending.text = text.substr(pending.offset, std::min<size_t>(pending.length, kMaxTokenLength));
  pending.section = SectionOf(pending.kind, section);
  if (pending.section != section) {
    section = pending.section;
    // Entering a declaration section arms the flag, and the first semicolon clears it, so later
    // ones there are not marked.
    declarationOpen = IsDeclaration(section);
  }
  if (pending.kind == TokenKind::Semicolon && declarationOpen) {
    pending.closesDeclaration = true;
    declarationOpen = false;
  }
  hasPending = true;
  gapEnd = pending.offset;
}

std::vector<ParamDeclaration> DeclaredParams(std::string_view text) {
  std::vector<ParamDeclaration> params;
  ScriptScanner scanner(text);
  const auto nextToken = [&scanner] {
    while (scanner.Next()) {
      if (!scanner.Current().comment) return true;
    }
    return false;
  };
  if (!nextToken() || scanner.Current().kind != TokenKind::UserParams) return params;
  bool more = nextToken();
  while (more && scanner.Current().kind == TokenKind::Identifier) {
    const std::string_view name = scanner.Current().text;
    const bool repeated = std::any_of(params.begin(), params.end(),
                                      [&](const ParamDeclaration& p) { return p.name == name; });
    // Parameters before the rejected name are kept: "a, b, a, c" declares a and b.
    if (params.size() == kMaxParams || repeated) break;
    params.push_back({std::string(name), scanner.Current().offset, scanner.Current().length});
    more = nextToken();
    // The comma is optional, so "a b" declares the same two as "a, b"; a second comma in a row
    // ends the list.
    if (more && scanner.Current().kind == TokenKind::Comma) more = nextToken();
  }
  return params;
}

NameMeaning ResolveName(std::string_view name, const std::vector<ParamDeclaration>& params) {
  // The lookups take NUL-terminated text, which a string_view does not promise.
  char text[kMaxTokenLength + 1];
  const size_t length = std::min<size_t>(name.size(), kMaxTokenLength);
  std::memcpy(text, name.data(), length);
  text[length] = '\0';
  NameMeaning meaning;
  const auto param = std::find_if(params.begin(), params.end(),
                                  [&](const ParamDeclaration& p) { return p.name == text; });
  // The order decides clashes: a parameter spelled like a built-in variable or a matrix name is
  // never reached here.
  if (LookupBuiltinRegister(text, meaning.reg)) {
    meaning.kind = NameKind::Builtin;
  } else if (IsMatrixName(text)) {
    meaning.matrixIndex = MatrixIndex(text);
    const bool valid = MatrixRegister(meaning.matrixIndex, meaning.reg);
    meaning.kind = valid ? NameKind::Matrix : NameKind::BadMatrix;
  } else if (param != params.end()) {
    meaning.kind = NameKind::Param;
    meaning.param = static_cast<size_t>(param - params.begin());
    meaning.reg = static_cast<uint8_t>(kFirstParamRegister + meaning.param);
  } else if (LookupFunction(text, meaning.function)) {
    meaning.kind = NameKind::Function;
  }
  return meaning;
}

bool FindTokenAt(std::string_view text, size_t offset, ScriptToken& token) {
  ScriptScanner scanner(text);
  bool found = false;
  while (scanner.Next() && scanner.Current().offset <= offset) {
    if (scanner.Current().comment) continue;
    token = scanner.Current();
    found = true;
  }
  // In "a;" offset 1 gives the semicolon, which starts there; in "a ;" it gives "a", which ends
  // there. `token` may have been overwritten even when the result is false.
  return found && offset <= token.offset + token.length;
}

ConstantSlot ConstantAt(std::string_view text, size_t offset) {
  std::vector<float> pool;
  ConstantSlot slot;
  ScriptScanner scanner(text);
  while (scanner.Next() && scanner.Current().offset <= offset) {
    const ScriptToken& token = scanner.Current();
    if (token.comment || token.kind != TokenKind::Number || token.section != Section::Body) {
      continue;
    }
    slot.value = ParseLiteral(token.text);
    // Replays the pool up to `offset`: literals 1, 2, 1 get the indices 0, 1, 0. Once the pool is
    // full, a new value is not added and its index stays at kMaxConstants.
    slot.index =
        static_cast<size_t>(std::find(pool.begin(), pool.end(), slot.value) - pool.begin());
    if (slot.index == pool.size() && pool.size() < kMaxConstants) pool.push_back(slot.value);
  }
  return slot;
}

}  // namespace vetrasc::lsp
