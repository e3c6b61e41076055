// Going to a parameter's declaration and finding its uses.
#ifndef VETRASC_LSP_NAVIGATION_H_
#define VETRASC_LSP_NAVIGATION_H_

#include <cstddef>

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// The Location of the declaration of the parameter at `offset`, or null
/// when no parameter is there.
Json DefinitionAt(const ScriptView& script, size_t offset);
/// Location[]: every use of the parameter at `offset` in the statements,
/// after its declaration when `includeDeclaration`.
Json ReferencesAt(const ScriptView& script, size_t offset, bool includeDeclaration);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_NAVIGATION_H_
