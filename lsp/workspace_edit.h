// The protocol's WorkspaceEdit for edits of one document, tied to the
// version they were made for, so that a client applies them to that version
// only.
#ifndef VETRASC_LSP_WORKSPACE_EDIT_H_
#define VETRASC_LSP_WORKSPACE_EDIT_H_

#include <vector>

#include "analysis/text_edit.h"
#include "lsp/protocol.h"
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

/// {"documentChanges": [{"textDocument": {uri, version}, "edits": [...]}]}
Json WorkspaceEditJson(const ScriptView& script, const std::vector<TextEdit>& edits);

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_WORKSPACE_EDIT_H_
