/*
 * Answers where a parameter is declared and where it is used. Both lookups turn the offset into a
 * parameter index through the script model, then convert token spans to ranges in the view's
 * position encoding.
 */
#include "lsp/navigation.h"

#include <optional>

namespace vetrasc::lsp {
namespace {

Json Location(const ScriptView& script, TextSpan span) {
  return {{"uri", script.uri},
          {"range", RangeJson(script.lines.ToRange(span.offset, span.length, script.encoding))}};
}

}  // namespace

Json DefinitionAt(const ScriptView& script, size_t offset) {
  const std::optional<size_t> param = script.model.ParameterNamedAt(offset);
  if (!param) return nullptr;
  return Location(script, script.model.Parameters()[*param].token);
}

Json ReferencesAt(const ScriptView& script, size_t offset, bool includeDeclaration) {
  const std::optional<size_t> param = script.model.ParameterNamedAt(offset);
  // Made an array at once: a default Json is null and would stay null with nothing to list.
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
