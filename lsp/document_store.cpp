/*
 * Holds the text and version of each open document in one map keyed by URI. An entry exists
 * exactly while its document is open, so a text too large on opening or changing takes the entry
 * out, and later changes get NotOpen until the document is opened again.
 */
#include "lsp/document_store.h"

#include <utility>

namespace vetrasc::lsp {

bool DocumentStore::Open(const std::string& uri, std::string text, int64_t version) {
  if (text.size() > kMaxDocumentBytes) {
    documents.erase(uri);
    return false;
  }
  Document& document = documents[uri];
  document.text = std::move(text);
  document.version = version;
  return true;
}

ChangeResult DocumentStore::Change(const std::string& uri, int64_t version,
                                   std::vector<TextChange>& changes, PositionEncoding encoding) {
  const auto found = documents.find(uri);
  if (found == documents.end()) return ChangeResult::NotOpen;
  // The stored text is edited in place.
  if (!ApplyChanges(found->second.text, changes, encoding, kMaxDocumentBytes)) {
    documents.erase(found);
    return ChangeResult::TooLarge;
  }
  found->second.version = version;
  return ChangeResult::Applied;
}

bool DocumentStore::Close(const std::string& uri) {
  return documents.erase(uri) != 0;
}

const Document* DocumentStore::Find(const std::string& uri) const {
  const auto found = documents.find(uri);
  return found == documents.end() ? nullptr : &found->second;
}

}  // namespace vetrasc::lsp
