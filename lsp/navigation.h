// Going to a parameter's declaration, finding its uses, and the outline of
// a script's sections.
#ifndef VETRASC_LSP_NAVIGATION_H_
#define VETRASC_LSP_NAVIGATION_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lsp/protocol.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

/// The Location of the declaration of the parameter at `offset`, or null
/// when no parameter is there.
Json DefinitionAt(const std::string& uri, std::string_view text, size_t offset,
                  PositionEncoding encoding);
/// Location[]: every use of the parameter at `offset` in the statements,
/// after its declaration when `includeDeclaration`.
Json ReferencesAt(const std::string& uri, std::string_view text, size_t offset,
                  bool includeDeclaration, PositionEncoding encoding);
/// DocumentSymbol[]: one per section, the parameters inside UserParams.
Json DocumentSymbolsOf(std::string_view text, PositionEncoding encoding);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_NAVIGATION_H_
