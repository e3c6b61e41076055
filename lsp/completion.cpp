#include "lsp/completion.h"

#include <cstdio>
#include <string>

#include "format/compiled_format.h"
#include "lsp/script_outline.h"
#include "lsp/script_words.h"
#include "vocabulary/ascii.h"
#include "vocabulary/name_lookup.h"

namespace vetrasc::lsp {
namespace {

enum CompletionItemKind : int {
  kFunctionItem = 3,
  kVariableItem = 6,
  kKeywordItem = 14,
  kEnumMemberItem = 20,
};

// Items keep the order they are listed in: sortText is that order.
void Add(Json& items, const std::string& label, int kind, const std::string& detail,
         const std::string& insertText = {}) {
  char order[16];
  std::snprintf(order, sizeof order, "%04zu", items.size());
  Json item = {{"label", label}, {"kind", kind}, {"detail", detail}, {"sortText", order}};
  if (!insertText.empty()) item["insertText"] = insertText;
  items.push_back(std::move(item));
}

void AddKinds(Json& items, const std::vector<TokenKind>& kinds, const char* detail) {
  for (const TokenKind kind : kinds) Add(items, TokenSpelling(kind), kEnumMemberItem, detail);
}

void AddBodyNames(Json& items, const std::vector<ParamDeclaration>& params) {
  for (const NamedRegister& builtin : kBuiltinRegisters) {
    Add(items, builtin.name, kVariableItem, "register " + std::to_string(builtin.reg));
  }
  for (int reg = kFirstMatrixRegister; reg <= kLastMatrixRegister; ++reg) {
    Add(items, MatrixName(static_cast<uint8_t>(reg)), kVariableItem,
        "matrix register " + std::to_string(reg));
  }
  // A parameter hidden by a built-in or matrix name cannot be reached.
  for (size_t i = 0; i < params.size(); ++i) {
    if (ResolveName(params[i].name, params).kind != NameKind::Param) continue;
    Add(items, params[i].name, kVariableItem,
        "parameter " + std::to_string(i) + ", register " + std::to_string(kFirstParamRegister + i));
  }
  for (uint8_t function = 0; function < kFunctionCount; ++function) {
    const std::string name = kFunctionNames[function];
    Add(items, name, kFunctionItem, "function " + std::to_string(function), name + "(");
  }
}

// The section the cursor is in, and whether the declaration it is in has
// already been ended by its ";".
struct Place {
  Section section = Section::None;
  bool declarationClosed = false;
  bool inComment = false;
};

// The word that ends at the cursor is the one being completed and does not
// count: "Input U" is still in the input declaration, "Input" alone is not.
Place PlaceOf(std::string_view text, size_t offset) {
  Place place;
  for (ScriptScanner scanner(text); scanner.Next();) {
    const ScriptToken& token = scanner.Current();
    if (token.comment) {
      if (token.offset < offset && offset <= token.offset + token.length) place.inComment = true;
      if (token.offset >= offset) break;
      continue;
    }
    const size_t end = token.offset + token.length;
    if (end > offset || (end == offset && IsLetter(static_cast<unsigned char>(token.text[0])))) {
      break;
    }
    if (token.section != place.section) place = {token.section, false, false};
    if (token.closesDeclaration) place.declarationClosed = true;
  }
  return place;
}

}  // namespace

Json CompletionAt(std::string_view text, size_t offset) {
  const Place place = PlaceOf(text, offset);
  Json items = Json::array();
  if (place.inComment) return items;
  switch (place.section) {
    case Section::Input:
      if (!place.declarationClosed) {
        AddKinds(items, InputSources(), "input source");
        return items;
      }
      break;
    case Section::Output:
      if (!place.declarationClosed) {
        AddKinds(items, OutputForms(), "output form");
        return items;
      }
      break;
    case Section::UserParams:
      if (!place.declarationClosed) return items;  // new names are the author's
      break;
    case Section::Body:
      AddBodyNames(items, DeclaredParams(text));
      return items;
    case Section::End:
      return items;
    case Section::None:
      break;
  }
  for (const TokenKind keyword : kSectionKeywords) {
    Add(items, TokenSpelling(keyword), kKeywordItem, "section keyword");
  }
  return items;
}

}  // namespace vetrasc::lsp
