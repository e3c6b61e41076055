// Random batches of edits, as an editor sends them in a didChange, and the
// text they must make: positions found the slow way, lines ending at "\r\n",
// "\n" or a lone "\r" as the protocol says.
#ifndef VETRASC_TESTS_LSP_RANDOM_EDITS_H_
#define VETRASC_TESTS_LSP_RANDOM_EDITS_H_

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lsp/protocol.h"
#include "lsp/text_changes.h"

namespace vetrasc::lsp {

class RandomEditor {
 public:
  /// Starts from `first`; the changes insert `pieces`.
  RandomEditor(std::string first, std::vector<std::string> pieces, PositionEncoding encoding,
               uint32_t seed);

  /// One to eight changes, now and then a whole new text, each with
  /// positions in the text the ones before it leave; Text() takes them in.
  std::vector<TextChange> NextBatch();
  const std::string& Text() const { return text; }

 private:
  TextChange NextChange();
  std::string Pieces(size_t count);
  Position RandomPosition();

  std::vector<std::string> pieces;
  PositionEncoding encoding;
  std::mt19937 random;
  std::string text;
};

/// `changes` as a didChange's contentChanges.
Json ContentChanges(const std::vector<TextChange>& changes);

}  // namespace vetrasc::lsp

#endif  // VETRASC_TESTS_LSP_RANDOM_EDITS_H_
