/*
 * Builds the outline from the model's section spans, in the model's order, as a flat array in
 * which only a UserParams section carries children. Byte offsets become editor ranges through the
 * script's line index and encoding.
 */
#include "lsp/document_symbols.h"

#include <string>
#include <string_view>

#include "format/lister.h"
#include "vocabulary/registers.h"
#include "vocabulary/token_text.h"

namespace vetrasc::lsp {
namespace {

// These numbers are the Language Server Protocol's own and go into the JSON as they stand, so they
// must not be renumbered.
enum SymbolKind : int {
  kModuleSymbol = 2,
  kNamespaceSymbol = 3,
  kEnumSymbol = 10,
  kVariableSymbol = 13
};

SymbolKind KindOf(ScriptSection section) {
  switch (section) {
    case ScriptSection::Body:
      return kModuleSymbol;
    case ScriptSection::UserParams:
      return kNamespaceSymbol;
    default:
      return kEnumSymbol;
  }
}

Json RangeOf(const ScriptView& script, size_t offset, size_t length) {
  return RangeJson(script.lines.ToRange(offset, length, script.encoding));
}

// The parameters declared inside `section`.
Json ParameterSymbols(const ScriptView& script, const ScriptSectionSpan& section) {
  Json children = Json::array();
  const std::vector<ScriptParameter>& parameters = script.model.Parameters();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const TextSpan token = parameters[i].token;
    // Both ends count as inside. A skipped parameter still advances `i`, so the number and
    // register shown are its place among all parameters, not among those of this section.
    if (token.offset < section.start || token.offset > section.end) continue;
    const Json range = RangeOf(script, token.offset, token.length);
    children.push_back({{"name", Printable(parameters[i].name)},
                        {"kind", kVariableSymbol},
                        {"detail", "parameter " + std::to_string(i) + ", register " +
                                       std::to_string(kFirstParamRegister + i)},
                        {"range", range},
                        {"selectionRange", range}});
  }
  return children;
}

}  // namespace

Json DocumentSymbolsOf(const ScriptView& script) {
  Json symbols = Json::array();
  for (const ScriptSectionSpan& section : script.model.Sections()) {
    const std::string_view keyword = TokenText(section.keyword);
    Json symbol = {
        {"name", keyword},
        {"kind", KindOf(section.section)},
        {"range", RangeOf(script, section.start, section.end - section.start)},
        {"selectionRange", RangeOf(script, section.start, keyword.size())},
    };
    // Invalid marks a section that has no value to show.
    if (section.value != TokenKind::Invalid) symbol["detail"] = TokenText(section.value);
    if (section.section == ScriptSection::UserParams) {
      symbol["children"] = ParameterSymbols(script, section);
    }
    symbols.push_back(std::move(symbol));
  }
  return symbols;
}

}  // namespace vetrasc::lsp
