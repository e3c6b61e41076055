#include "lsp/navigation.h"

#include <optional>

#include "vocabulary/registers.h"

namespace vetrasc::lsp {
namespace {

// The parameter that the token at `offset` declares or names.
std::optional<size_t> ParamAt(const ScriptModel& model, size_t offset) {
  const ScriptToken* token = model.TokenAt(offset);
  if (token == nullptr || token->kind != TokenKind::Identifier) return std::nullopt;
  if (token->role == TokenRole::Parameter) return token->value;
  if (token->role != TokenRole::Name || token->meaning.kind != NameKind::Parameter) {
    return std::nullopt;
  }
  return token->meaning.reg - kFirstParamRegister;
}

Json Location(const ScriptView& script, TextSpan span) {
  return {{"uri", script.uri},
          {"range", RangeJson(script.lines.ToRange(span.offset, span.length, script.encoding))}};
}

}  // namespace

Json DefinitionAt(const ScriptView& script, size_t offset) {
  const std::optional<size_t> param = ParamAt(script.model, offset);
  if (!param) return nullptr;
  return Location(script, script.model.Parameters()[*param].token);
}

Json ReferencesAt(const ScriptView& script, size_t offset, bool includeDeclaration) {
  const std::optional<size_t> param = ParamAt(script.model, offset);
  Json locations = Json::array();
  if (!param) return locations;
  if (includeDeclaration) {
    locations.push_back(Location(script, script.model.Parameters()[*param].token));
  }
  for (const ScriptToken* use : script.model.UsesOf(*param)) {
    locations.push_back(Location(script, use->span));
  }
  return locations;
}

}  // namespace vetrasc::lsp
