// The open documents, held in memory by their URI, and the edits the editor
// sends to keep them in step.
#ifndef VETRASC_LSP_DOCUMENT_STORE_H_
#define VETRASC_LSP_DOCUMENT_STORE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lsp/text_changes.h"
#include "lsp/text_positions.h"

namespace vetrasc::lsp {

// Well above any script and the 100 MB an editor might still open; a larger
// document is dropped rather than held.
constexpr size_t kMaxDocumentBytes = 128 * 1024 * 1024;

struct Document {
  std::string text;
  int64_t version = 0;
};

enum class ChangeResult {
  Applied,
  NotOpen,   // no such document; nothing changed
  TooLarge,  // the document would pass kMaxDocumentBytes and was closed
};

class DocumentStore {
 public:
  /// Opens `uri`, or replaces what it held; false, leaving `uri` closed, when
  /// the text passes kMaxDocumentBytes.
  bool Open(const std::string& uri, std::string text, int64_t version);
  /// Applies `changes` in order, with positions counted in `encoding`, in
  /// time linear in the text and the changes.
  ChangeResult Change(const std::string& uri, int64_t version, std::vector<TextChange>& changes,
                      PositionEncoding encoding);
  /// False when `uri` was not open.
  bool Close(const std::string& uri);
  /// The document, or null when `uri` is not open.
  const Document* Find(const std::string& uri) const;

 private:
  std::unordered_map<std::string, Document> documents;
};

}  // namespace vetrasc::lsp

#endif  // VETRASC_LSP_DOCUMENT_STORE_H_
