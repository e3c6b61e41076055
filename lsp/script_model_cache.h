// The script model of each open document, built on the first request after
// each change and kept until the next one, so that every request on one
// version of a document reads one compile of it.
#ifndef VETRASC_LSP_SCRIPT_MODEL_CACHE_H_
#define VETRASC_LSP_SCRIPT_MODEL_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/script_model.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

/// What the language features read of one open document.
struct ScriptView {
  const std::string& uri;
  std::string_view text;
  const ScriptModel& model;
  const LineIndex& lines;
  PositionEncoding encoding;
  int64_t version;  // of the document, which edits made from the view are for
};

class ScriptModelCache {
 public:
  /// The model and the line index of `text`, the text `uri` holds now:
  /// those kept since `uri` was last forgotten, or new ones.
  ScriptView Of(const std::string& uri, std::string_view text, int64_t version,
                PositionEncoding encoding);
  /// Drops what `uri` had; its text changed or it closed.
  void Forget(const std::string& uri);
  /// How many models have been built.
  size_t Builds() const { return builds; }

 private:
  struct Entry {
    explicit Entry(std::string_view text) : model(text), lines(text) {}
    ScriptModel model;
    LineIndex lines;
  };
  std::unordered_map<std::string, std::unique_ptr<const Entry>> entries;
  size_t builds = 0;
};

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_SCRIPT_MODEL_CACHE_H_
