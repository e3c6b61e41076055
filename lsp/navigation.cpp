#include "lsp/navigation.h"

#include <optional>
#include <vector>

#include "format/compiled_format.h"
#include "lsp/script_outline.h"
#include "lsp/script_words.h"

namespace vetrasc::lsp {
namespace {

using Params = std::vector<ParamDeclaration>;

enum SymbolKind : int {
  kModuleSymbol = 2,
  kNamespaceSymbol = 3,
  kEnumSymbol = 10,
  kVariableSymbol = 13
};

// The parameter that the token at `offset` names or declares.
std::optional<size_t> ParamAt(std::string_view text, size_t offset, const Params& params) {
  ScriptToken token;
  if (!FindTokenAt(text, offset, token) || token.kind != TokenKind::Identifier) return std::nullopt;
  for (size_t param = 0; param < params.size(); ++param) {
    if (params[param].offset == token.offset) return param;
  }
  if (token.section != Section::Body) return std::nullopt;
  const NameMeaning meaning = ResolveName(token.text, params);
  if (meaning.kind != NameKind::Param) return std::nullopt;
  return meaning.param;
}

Json Location(const std::string& uri, const LineIndex& lines, size_t offset, size_t length,
              PositionEncoding encoding) {
  return {{"uri", uri}, {"range", RangeJson(lines.ToRange(offset, length, encoding))}};
}

// One section: its keyword, and the range from it to the section's last token.
struct SectionSymbol {
  Section section;
  TokenKind keyword;
  size_t start;
  size_t end;
  std::string detail;  // the input source or output form
};

std::vector<SectionSymbol> Sections(std::string_view text) {
  std::vector<SectionSymbol> sections;
  for (ScriptScanner scanner(text); scanner.Next();) {
    const ScriptToken& token = scanner.Current();
    if (token.comment || token.section == Section::None) continue;
    if (token.section == Section::End && token.kind != TokenKind::EndScript) break;
    const bool keyword = token.kind == TokenKind::UserParams || token.kind == TokenKind::Input ||
                         token.kind == TokenKind::Output || token.kind == TokenKind::BeginScript;
    if (keyword) {
      sections.push_back(
          {token.section, token.kind, token.offset, token.offset + token.length, {}});
      continue;
    }
    if (sections.empty()) continue;
    sections.back().end = token.offset + token.length;
    if (IsInputSource(token.kind) || IsOutputForm(token.kind)) {
      sections.back().detail = TokenSpelling(token.kind);
    }
    if (token.kind == TokenKind::EndScript) break;
  }
  return sections;
}

}  // namespace

Json DefinitionAt(const std::string& uri, std::string_view text, size_t offset,
                  PositionEncoding encoding) {
  const Params params = DeclaredParams(text);
  const std::optional<size_t> param = ParamAt(text, offset, params);
  if (!param) return nullptr;
  const LineIndex lines(text);
  return Location(uri, lines, params[*param].offset, params[*param].length, encoding);
}

Json ReferencesAt(const std::string& uri, std::string_view text, size_t offset,
                  bool includeDeclaration, PositionEncoding encoding) {
  const Params params = DeclaredParams(text);
  const std::optional<size_t> param = ParamAt(text, offset, params);
  Json locations = Json::array();
  if (!param) return locations;
  const LineIndex lines(text);
  if (includeDeclaration) {
    locations.push_back(
        Location(uri, lines, params[*param].offset, params[*param].length, encoding));
  }
  for (ScriptScanner scanner(text); scanner.Next();) {
    const ScriptToken& token = scanner.Current();
    if (token.comment || token.section != Section::Body || token.text != params[*param].name) {
      continue;
    }
    const NameMeaning meaning = ResolveName(token.text, params);
    if (meaning.kind == NameKind::Param && meaning.param == *param) {
      locations.push_back(Location(uri, lines, token.offset, token.length, encoding));
    }
  }
  return locations;
}

Json DocumentSymbolsOf(std::string_view text, PositionEncoding encoding) {
  const LineIndex lines(text);
  const Params params = DeclaredParams(text);
  Json symbols = Json::array();
  for (const SectionSymbol& section : Sections(text)) {
    const size_t keywordLength = std::string_view(TokenSpelling(section.keyword)).size();
    Json symbol = {
        {"name", TokenSpelling(section.keyword)},
        {"kind", section.section == Section::Body         ? kModuleSymbol
                 : section.section == Section::UserParams ? kNamespaceSymbol
                                                          : kEnumSymbol},
        {"range", RangeJson(lines.ToRange(section.start, section.end - section.start, encoding))},
        {"selectionRange", RangeJson(lines.ToRange(section.start, keywordLength, encoding))},
    };
    if (!section.detail.empty()) symbol["detail"] = section.detail;
    if (section.section == Section::UserParams) {
      Json children = Json::array();
      for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].offset < section.start || params[i].offset > section.end) continue;
        const Json range = RangeJson(lines.ToRange(params[i].offset, params[i].length, encoding));
        children.push_back({{"name", params[i].name},
                            {"kind", kVariableSymbol},
                            {"detail", "parameter " + std::to_string(i) + ", register " +
                                           std::to_string(kFirstParamRegister + i)},
                            {"range", range},
                            {"selectionRange", range}});
      }
      symbol["children"] = std::move(children);
    }
    symbols.push_back(std::move(symbol));
  }
  return symbols;
}

}  // namespace vetrasc::lsp
