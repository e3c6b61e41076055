// Renaming a parameter at its declaration and every use.
#ifndef VETRASC_LSP_RENAME_H_
#define VETRASC_LSP_RENAME_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// An answer, or why there is none, for the client to show.
struct RenameAnswer {
  Json result;
  std::string refusal;  // empty when `result` holds the answer
};

/// The range of the parameter's name at `offset` and the name, or a refusal
/// where no parameter is named.
RenameAnswer PrepareRenameAt(const ScriptView& script, size_t offset);
/// The WorkspaceEdit that renames the parameter at `offset` to `name`, or
/// why it cannot be (analysis/parameter_rename.h).
RenameAnswer RenameAt(const ScriptView& script, size_t offset, std::string_view name);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_RENAME_H_
