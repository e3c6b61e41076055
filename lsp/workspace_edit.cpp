/*
 * Converts each edit's offset and length to a line range in the script's encoding, keeps the edits
 * in their given order and wraps them as one document change.
 */
#include "lsp/workspace_edit.h"

namespace vetrasc::lsp {

Json WorkspaceEditJson(const ScriptView& script, const std::vector<TextEdit>& edits) {
  Json textEdits = Json::array();
  for (const TextEdit& edit : edits) {
    textEdits.push_back(
        {{"range", RangeJson(script.lines.ToRange(edit.offset, edit.length, script.encoding))},
         {"newText", edit.text}});
  }
  const Json document = {{"uri", script.uri}, {"version", script.version}};
  return {{"documentChanges", Json::array({{{"textDocument", document}, {"edits", textEdits}}})}};
}

}  // namespace vetrasc::lsp
