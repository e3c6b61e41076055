/*
 * Answers the two steps of a rename: what would be renamed, then the edits that do it. Both
 * resolve the offset to a parameter index first, and a failure leaves a null result with the
 * reason in the refusal.
 */
#include "lsp/rename.h"

#include <optional>

#include "analysis/parameter_rename.h"
#include "lsp/workspace_edit.h"

namespace vetrasc::lsp {
namespace {

constexpr char kNoParameter[] = "only a parameter can be renamed, at its declaration or a use";

}  // namespace

RenameAnswer PrepareRenameAt(const ScriptView& script, size_t offset) {
  const std::optional<size_t> parameter = script.model.ParameterNamedAt(offset);
  if (!parameter) return {nullptr, kNoParameter};
  // The token under the cursor: the declaration, or the use it stands on.
  const ScriptToken* token = script.model.TokenAt(offset);
  return {{{"range", RangeJson(script.lines.ToRange(token->span.offset, token->span.length,
                                                    script.encoding))},
           {"placeholder", script.model.Parameters()[*parameter].name}},
          {}};
}

RenameAnswer RenameAt(const ScriptView& script, size_t offset, std::string_view name) {
  const std::optional<size_t> parameter = script.model.ParameterNamedAt(offset);
  if (!parameter) return {nullptr, kNoParameter};
  // An empty refusal means the name is acceptable. It is settled before any edit is made, so a
  // refused rename yields no partial result.
  std::string refusal = RenameRefusal(name, script.model, *parameter);
  if (!refusal.empty()) return {nullptr, "cannot rename: " + refusal};
  return {WorkspaceEditJson(script, RenameEdits(script.model, *parameter, name)), {}};
}

}  // namespace vetrasc::lsp
