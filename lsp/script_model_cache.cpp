/*
 * Builds a document's model and line index on first request and keeps them by URI. Call Forget
 * whenever the text changes, or Of pairs new text with the old model.
 */
#include "lsp/script_model_cache.h"

namespace vetrasc::lsp {

ScriptView ScriptModelCache::Of(const std::string& uri, std::string_view text, int64_t version,
                                PositionEncoding encoding) {
  std::unique_ptr<const Entry>& entry = entries[uri];
  if (entry == nullptr) {
    entry = std::make_unique<const Entry>(text);
    ++builds;
  }
  return {uri, text, entry->model, entry->lines, encoding, version};
}

void ScriptModelCache::Forget(const std::string& uri) {
  entries.erase(uri);
}

}  // namespace vetrasc::lsp
