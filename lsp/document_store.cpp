#include "lsp/document_store.h"

#include <algorithm>
#include <utility>

namespace vetrasc::lsp {
namespace {

// Applies one change to `text`; false when the result would be too large.
bool ApplyChange(std::string& text, TextChange& change, PositionEncoding encoding) {
  if (!change.range) {
    if (change.text.size() > kMaxDocumentBytes) return false;
    text = std::move(change.text);
    return true;
  }
  const LineIndex index(text);
  size_t start = index.ToOffset(change.range->start, encoding);
  size_t end = index.ToOffset(change.range->end, encoding);
  if (start > end) std::swap(start, end);
  if (text.size() - (end - start) + change.text.size() > kMaxDocumentBytes) return false;
  text.replace(start, end - start, change.text);
  return true;
}

}  // namespace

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
  for (TextChange& change : changes) {
    if (!ApplyChange(found->second.text, change, encoding)) {
      documents.erase(found);
      return ChangeResult::TooLarge;
    }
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
