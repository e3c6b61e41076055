#include "lsp/completion.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "format/lister.h"
#include "vocabulary/ascii.h"
#include "vocabulary/functions.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_text.h"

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

void AddKinds(Json& items, TokenKindRange kinds, const char* detail) {
  for (uint32_t place = 0; place < kinds.Count(); ++place) {
    Add(items, TokenText(kinds.At(place)), kEnumMemberItem, detail);
  }
}

void AddBodyNames(Json& items, const std::vector<ScriptParameter>& parameters) {
  for (const NamedRegister& builtin : kBuiltinRegisters) {
    Add(items, std::string(builtin.name), kVariableItem, "register " + std::to_string(builtin.reg));
  }
  for (int reg = kFirstMatrixRegister; reg <= kLastMatrixRegister; ++reg) {
    Add(items, RegisterName(CompiledFile{}, static_cast<uint8_t>(reg)), kVariableItem,
        "matrix register " + std::to_string(reg));
  }
  // A parameter hidden by a built-in or matrix name cannot be reached, nor
  // one that is a byte of a character outside ASCII typed alone.
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string& name = parameters[i].name;
    if (parameters[i].meaning.kind != NameKind::Parameter || Printable(name) != name) continue;
    Add(items, name, kVariableItem,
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
  ScriptSection section = ScriptSection::None;
  bool declarationClosed = false;
  bool inComment = false;
  TokenKind before = TokenKind::Invalid;  // the last token that counts
};

// The tokens before the cursor count; the word that ends at the cursor is
// the one being completed and does not: "Input U" is still in the input
// declaration, "Input" alone is not.
Place PlaceOf(const ScriptView& script, size_t offset) {
  Place place;
  place.inComment = script.model.InComment(offset);
  const std::vector<ScriptToken>& tokens = script.model.Tokens();
  const auto counted =
      std::partition_point(tokens.begin(), tokens.end(), [&](const ScriptToken& t) {
        const size_t end = t.span.offset + t.span.length;
        return end < offset ||
               (end == offset && !IsLetter(static_cast<unsigned char>(script.text[t.span.offset])));
      });
  if (counted == tokens.begin()) return place;
  place.section = std::prev(counted)->section;
  place.before = std::prev(counted)->kind;
  if (!IsDeclaration(place.section)) return place;
  for (auto token = counted; token != tokens.begin() && std::prev(token)->section == place.section;
       --token) {
    if (std::prev(token)->role == TokenRole::DeclarationEnd) place.declarationClosed = true;
  }
  return place;
}

}  // namespace

Json CompletionAt(const ScriptView& script, size_t offset) {
  const Place place = PlaceOf(script, offset);
  Json items = Json::array();
  if (place.inComment) return items;
  switch (place.section) {
    case ScriptSection::Input:
      if (!place.declarationClosed) AddKinds(items, kInputSources, "input source");
      break;
    case ScriptSection::Output:
      if (!place.declarationClosed) AddKinds(items, kOutputForms, "output form");
      break;
    case ScriptSection::UserParams:  // new names are the author's
    case ScriptSection::None:
      break;
    case ScriptSection::Body:
      AddBodyNames(items, script.model.Parameters());
      // Where a statement may start, the body may end.
      if (place.before == TokenKind::Semicolon || place.before == TokenKind::BeginScript) {
        Add(items, TokenText(TokenKind::EndScript), kKeywordItem, "section keyword");
      }
      return items;
    case ScriptSection::End:
      return items;
  }
  // After a closed declaration, or before the first, the next section only.
  if (place.section == ScriptSection::None || place.declarationClosed) {
    const auto next = static_cast<size_t>(place.section);
    Add(items, TokenText(kSectionKeywords[next]), kKeywordItem, "section keyword");
  }
  return items;
}

}  // namespace vetrasc::lsp
